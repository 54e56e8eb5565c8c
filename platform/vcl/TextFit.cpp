// The one text fitter: every control that draws a text in a room the layout
// gave it (labels, edit boxes, grid cells, pickers) sets it closer through
// this when it misses that room narrowly.
#include <QFontMetricsF>

#include <algorithm>

#include "platform/vcl/QtWidgets_p.h"

namespace vcl_qt {

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == QChar(0x3000); }

// A stretch of the text that is all ink or all blanks, measured alone.
struct Piece {
    QString text;
    bool blank;
    qreal width;
};

}  // namespace

bool NeedsLayout(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || (u >= 0x0590 && u < 0x2000) || c.isSurrogate()) return true;
    }
    return false;
}

bool NeedsShaper(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF; });
}

QFont FontFor(const QString& text, QFont font) {
    if (NeedsShaper(text)) font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() & ~QFont::PreferNoShaping));
    return font;
}

TextFit FitText(const QFont& font, const QString& text, qreal room, bool narrowBlanks) {
    TextFit fit;
    fit.font = font;
    if (room <= 0 || NeedsLayout(text)) return fit;
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= room) return fit;

    std::vector<Piece> pieces;
    qreal ink = 0, blanks = 0;
    if (!narrowBlanks) {
        pieces.push_back({text, false, metrics.horizontalAdvance(text)});
        ink = pieces.back().width;
    } else {
        for (qsizetype i = 0; i < text.size();) {
            const bool blank = IsBlank(text[i]);
            qsizetype j = i;
            while (j < text.size() && IsBlank(text[j]) == blank) ++j;
            Piece piece{text.mid(i, j - i), blank, 0};
            piece.width = metrics.horizontalAdvance(piece.text);
            (blank ? blanks : ink) += piece.width;
            pieces.push_back(std::move(piece));
            i = j;
        }
    }
    // A hair inside the room, so that rounding never pushes the end past it.
    const qreal target = room - 0.01;
    constexpr qreal kLeastBlank = 0.25, kLeastLetters = 0.80;
    qreal blankScale = 1;
    if (blanks > 0) blankScale = std::max(kLeastBlank, 1 - (ink + blanks - target) / blanks);
    qreal letterScale = 1;
    const qreal left = ink + blanks * blankScale - target;
    if (left > 0 && ink > 0) letterScale = std::max(kLeastLetters, (ink - left) / ink);

    // Glyph advances are rounded, so the letter spacing that the widths
    // promise is checked against the text as set, and tightened a little if
    // the end misses the room.
    for (;;) {
        QFont inkFont = font;
        if (letterScale < 1) inkFont.setLetterSpacing(QFont::PercentageSpacing, letterScale * 100);
        const QFontMetricsF inkMetrics(inkFont);
        std::vector<TextFit::Run> runs;
        qreal x = 0;
        for (const Piece& piece : pieces) {
            if (piece.blank) {
                x += piece.width * blankScale;
                continue;
            }
            runs.push_back({piece.text, x});
            x += letterScale < 1 ? inkMetrics.horizontalAdvance(piece.text) : piece.width;
        }
        if (x <= room) {
            fit.fitted = true;
            fit.font = inkFont;
            fit.runs = std::move(runs);
            return fit;
        }
        // Far too long: drawn as it is, as any text would be.
        if (letterScale - 0.005 < kLeastLetters) return fit;
        letterScale -= 0.005;
    }
}

}  // namespace vcl_qt
