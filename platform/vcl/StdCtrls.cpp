// Standard controls. A change made by the user arrives as a Qt signal and
// runs its handler through the application's guard; a change made by code
// runs the handler directly, so that an exception stops the calling handler
// as it would in the library.
#include "platform/vcl/StdCtrls.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QValidator>
#include <QFontMetricsF>
#include <QtMath>
#include <QGroupBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

#include "platform/Encoding.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtWidgets_p.h"

using namespace vcl_qt;

namespace {

// Widths of single characters per font. An auto-sized label takes the sum
// of its characters' advances, as the library measures a caption, so that
// resizing one to a new caption every second costs no text layout.
class AdvanceCache {
public:
    explicit AdvanceCache(const QFont& font) : metrics_(font) {}
    QSize Measure(const QString& text) {
        qreal width = 0;
        for (const QChar c : text) {
            auto it = advances_.find(c.unicode());
            if (it == advances_.end()) it = advances_.emplace(c.unicode(), metrics_.horizontalAdvance(c)).first;
            width += it->second;
        }
        return QSize(qCeil(width), qCeil(metrics_.height()));
    }

private:
    QFontMetricsF metrics_;
    std::unordered_map<char16_t, qreal> advances_;
};

AdvanceCache& AdvancesFor(const TFont& f) {
    static std::map<std::tuple<std::string, int, bool>, std::unique_ptr<AdvanceCache>> caches;
    auto& cache = caches[std::make_tuple(f.Name.str(), f.Height, f.Bold)];
    if (!cache) cache = std::make_unique<AdvanceCache>(ToQFont(f.Name, f.Height, f.Bold));
    return *cache;
}

// Characters whose width depends on their neighbours (joined or reordered
// scripts, surrogate pairs, line breaks) need a real layout.
bool NeedsLayout(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || (u >= 0x0590 && u < 0x2000) || c.isSurrogate()) return true;
    }
    return false;
}

// The size a plain-text label without margins asks for, laid out as Qt lays
// out its text: measured from the font, with no widget needed.
QSize LaidOutSize(const QFont& font, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::TextExpandTabs, text).size();
}

QFont FontOf(const TFont& f) { return ToQFont(f.Name, f.Height, f.Bold); }

// Holds back the repaint of the whole widget that a Qt text setter asks for,
// so that the caller can repaint only the characters that changed: a clock's
// text changes in its last digits each second, and drawing the rest again is
// most of what the program costs at rest.
class WholeRepaintHeld {
public:
    explicit WholeRepaintHeld(QWidget* widget)
        : widget_(widget), held_(!widget->testAttribute(Qt::WA_UpdatesDisabled)) {
        if (held_) widget_->setAttribute(Qt::WA_UpdatesDisabled, true);
    }
    ~WholeRepaintHeld() {
        if (held_) widget_->setAttribute(Qt::WA_UpdatesDisabled, false);
    }
    WholeRepaintHeld(const WholeRepaintHeld&) = delete;
    WholeRepaintHeld& operator=(const WholeRepaintHeld&) = delete;

private:
    QWidget* widget_;
    bool held_;
};

// Where the text of an edit box starts inside it: QLineEdit keeps 2 pixels
// inside its frame.
int EditTextLeft() { return QApplication::style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2; }

// Where `after` differs from `before` as a single line drawn from x = 0 in
// `font`, in pixels, with a margin for glyphs that reach past their advance.
// The span runs to the end of the wider text when a change moves the
// characters after it; it is empty when nothing changed, and `whole` (the
// widget is drawn whole) when the texts need a real layout.
struct ChangedSpan {
    bool whole = true;
    int left = 0, right = 0;
};

ChangedSpan SpanOfChange(const TFont& font, const QString& before, const QString& after) {
    constexpr int kMargin = 3;
    if (NeedsLayout(before) || NeedsLayout(after)) return {};
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype first = 0;
    while (first < shorter && before[first] == after[first]) ++first;
    if (first == before.size() && first == after.size()) return {false, 0, 0};
    qsizetype lastBefore = before.size(), lastAfter = after.size();
    while (lastBefore > first && lastAfter > first && before[lastBefore - 1] == after[lastAfter - 1]) {
        --lastBefore;
        --lastAfter;
    }
    AdvanceCache& advances = AdvancesFor(font);
    const int left = advances.Measure(after.left(first)).width();
    const int endBefore = advances.Measure(before.left(lastBefore)).width();
    const int endAfter = advances.Measure(after.left(lastAfter)).width();
    int right = std::max(endBefore, endAfter);
    // The characters after the change moved: they are drawn again too.
    if (endBefore != endAfter) right = std::max(advances.Measure(before).width(), advances.Measure(after).width());
    return {false, left - kMargin, right + kMargin};
}

}  // namespace

// ---- TLabel -----------------------------------------------------------------

namespace vcl_qt {

static bool IsBlank(QChar c) { return c == u' ' || c == QChar(0x3000); }

std::vector<LabelWidget::Run> FitRuns(const QFont& font, const QString& text, qreal room) {
    if (room <= 0 || NeedsLayout(text)) return {};
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= room) return {};

    // Alternating stretches of ink and of blanks, measured apart.
    struct Piece {
        QString text;
        bool blank;
        qreal width;
    };
    std::vector<Piece> pieces;
    qreal ink = 0, blanks = 0;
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
    // A hair inside the room, so that rounding never pushes the end past it.
    const qreal target = room - 0.01;
    constexpr qreal kLeastBlank = 0.25, kLeastLetters = 0.80;
    qreal blankScale = 1;
    if (blanks > 0) blankScale = std::max(kLeastBlank, 1 - (ink + blanks - target) / blanks);
    qreal letterScale = 1;
    const qreal left = ink + blanks * blankScale - target;
    if (left > 0 && ink > 0) letterScale = std::max(kLeastLetters, (ink - left) / ink);

    // Glyph advances are rounded, so the letter spacing that the widths
    // promise is checked against the runs as set, and tightened a little if
    // the end misses the room.
    std::vector<LabelWidget::Run> runs;
    for (;;) {
        QFont inkFont = font;
        if (letterScale < 1) inkFont.setLetterSpacing(QFont::PercentageSpacing, letterScale * 100);
        const QFontMetricsF inkMetrics(inkFont);
        runs.clear();
        qreal x = 0;
        for (const Piece& piece : pieces) {
            if (piece.blank) {
                x += piece.width * blankScale;
                continue;
            }
            runs.push_back({piece.text, x, inkFont});
            x += letterScale < 1 ? inkMetrics.horizontalAdvance(piece.text) : piece.width;
        }
        if (x <= room) return runs;
        // Far too long: drawn as it is, as any label would be.
        if (letterScale - 0.005 < kLeastLetters) return {};
        letterScale -= 0.005;
    }
}

void LabelWidget::SetRuns(std::vector<Run> runs) {
    if (runs.empty() && runs_.empty()) return;
    runs_ = std::move(runs);
    update();
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    if (runs_.empty()) {
        // In a fixed-pitch face each character keeps its own cell, so a
        // piece of the caption drawn alone lands on the same pixels as in the
        // whole caption: only the characters a repaint reaches are drawn
        // (each second, the few digits that changed).
        const QString caption = text();
        if (!font().fixedPitch() || NeedsLayout(caption) || alignment() != (Qt::AlignLeft | Qt::AlignVCenter))
            return QLabel::paintEvent(event);
        const QRect area = contentsRect();
        const QRect reached = event->rect();
        const QFontMetricsF metrics(font());
        qreal x = area.left(), from = 0;
        qsizetype first = -1, end = 0;
        for (qsizetype i = 0; i < caption.size() && x < reached.right() + 1; ++i) {
            const qreal next = x + metrics.horizontalAdvance(caption[i]);
            if (first < 0 && next > reached.left()) {
                first = i;
                from = x;
            }
            x = next;
            end = i + 1;
        }
        if (first < 0) return;
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        painter.drawText(QPointF(from, baseline), caption.mid(first, end - first));
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    for (const Run& run : runs_) {
        const QFontMetricsF metrics(run.font);
        // Vertically centred, as the label sets a single line.
        const qreal baseline = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();
        painter.setFont(run.font);
        painter.drawText(QPointF(area.left() + run.x, baseline), run.text);
    }
}

}  // namespace vcl_qt

TLabel::TLabel(TWinControl* parent) : TControl(parent) { FinishCreate(); }

QWidget* TLabel::CreateWidget(QWidget* parent) {
    auto* label = new LabelWidget(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void TLabel::ShowModel() {
    TControl::ShowModel();
    label()->setText(ToQt(caption_));
    ApplyRuns();
}

QLabel* TLabel::label() const { return static_cast<QLabel*>(widget_); }

void TLabel::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (!widget_) return TextMetricsChanged();
    QLabel* const label = this->label();
    const QString before = label->text();
    const QString after = ToQt(caption_);
    const QRect placed = label->geometry();
    {
        WholeRepaintHeld held(label);
        label->setText(after);
    }
    TextMetricsChanged();
    // A label drawn as runs, or moved or resized, is drawn whole.
    const ChangedSpan span = SpanOfChange(font_, before, after);
    if (span.whole || label->geometry() != placed || !static_cast<const LabelWidget*>(label)->Runs().empty())
        label->update();
    else if (span.right > span.left) label->update(span.left, 0, span.right - span.left, label->height());
}

void TLabel::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    TextMetricsChanged();
}

void TLabel::SetWidth(int v) {
    // The layout's width is the room the caption is drawn in.
    designedWidth_ = v;
    TControl::SetWidth(v);
    TextMetricsChanged();
}

bool TLabel::ApplyRuns() {
    const int room = autoSize_ ? designedWidth_ : width_;
    std::vector<LabelWidget::Run> runs;
    if (room > 0) runs = FitRuns(FontOf(font_), ToQt(caption_), room);
    const bool fitted = !runs.empty();
    if (widget_) static_cast<LabelWidget*>(widget_)->SetRuns(std::move(runs));
    return fitted;
}

// Worked out from the font alone, so that the size is known (and read by the
// program) before the label is first shown; until then, when first read.
void TLabel::TextMetricsChanged() {
    if (widget_) return MeasureNow();
    metricsPending_ = true;
}

void TLabel::MeasureNow() {
    metricsPending_ = false;
    const bool fitted = ApplyRuns();
    if (!autoSize_) return;
    const QString text = ToQt(caption_);
    const QSize size = NeedsLayout(text) ? LaidOutSize(FontOf(font_), text) : AdvancesFor(font_).Measure(text);
    // A caption that misses the layout's width narrowly at our font keeps
    // that width and is set closer, so that it does not run under the
    // controls beside it; one far too long grows the label as usual.
    width_ = fitted ? designedWidth_ : size.width();
    height_ = size.height();
    ApplyGeometry();
}

// ---- Typed text ---------------------------------------------------------------

namespace vcl_qt {

char32_t FirstUnrepresentable(const QString& text) {
    static std::unordered_map<char32_t, bool> held;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) continue;
        auto it = held.find(c);
        if (it == held.end()) {
            const std::string utf8 = QString::fromUcs4(&c, 1).toStdString();
            it = held.emplace(c, Utf8ToCp932(utf8) != "?").first;
        }
        if (!it->second) return c;
    }
    return 0;
}

int Cp932Length(const QString& text) { return static_cast<int>(Utf8ToCp932(text.toStdString()).size()); }

}  // namespace vcl_qt

// ---- TEdit ------------------------------------------------------------------

TEdit::TEdit(TWinControl* parent) : TWinControl(parent) { FinishCreate(); }

TEdit::~TEdit() = default;

QWidget* TEdit::CreateWidget(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    guard_ = new TextGuard(edit, text_);
    edit->setValidator(guard_);
    // Every path that changes the text on screen (typing, paste, undo, an
    // assistive tool's text) emits textChanged; code's own changes are
    // blocked.
    QObject::connect(edit, &QLineEdit::textChanged, [this](const QString& text) { UserEdited(text); });
    return edit;
}

void TEdit::ShowModel() {
    TWinControl::ShowModel();
    guard_->maxBytes = maxLength_;
    ShowText();
}

void TEdit::UserEdited(const QString& text) {
    if (PastLimit(Cp932Length(text), maxLength_, text_.Length())) {
        // Text set past the validator (an assistive tool): refused whole.
        QSignalBlocker block(edit());
        edit()->setText(ToQt(text_));
        return;
    }
    text_ = FromQt(text);
    unrepresentable_ = FirstUnrepresentable(text);
    Fire(OnChange, FireMode::Guarded, this);
}

void TEdit::SetMaxLength(int bytes) {
    if (bytes < 0) bytes = 0;
    if (bytes == maxLength_) return;
    maxLength_ = bytes;
    if (guard_) guard_->maxBytes = bytes;
}

QLineEdit* TEdit::edit() const { return static_cast<QLineEdit*>(widget_); }

AnsiString TEdit::Text() const { return text_; }

void TEdit::SetText(const AnsiString& text) {
    if (text == text_ && unrepresentable_ == 0) return;
    text_ = text;
    unrepresentable_ = 0;
    // A disabled box has no cursor, selection or scrolled text: what changes
    // on screen is the changed characters and what follows them. (An enabled
    // one is drawn whole, as Qt does.)
    const bool partial = widget_ && !enabled_;
    const QString before = partial ? edit()->text() : QString();
    const int spacingBefore = spacingPercent_;
    if (widget_) {
        std::optional<WholeRepaintHeld> held;
        if (partial) held.emplace(widget_);
        ShowText();
    }
    FitText();
    if (partial) {
        const ChangedSpan span = SpanOfChange(font_, before, edit()->text());
        if (span.whole || spacingPercent_ != spacingBefore) {
            widget_->update();
        } else if (span.right > span.left) {
            // The advances are narrowed by the fitted spacing (the margin
            // covers the rounding).
            const int left = std::max(0, EditTextLeft() + span.left * spacingPercent_ / 100 - 2);
            widget_->update(left, 0, widget_->width() - left, widget_->height());
        }
    }
    Fire(OnChange, FireMode::Direct, this);
}

void TEdit::ShowText() {
    QSignalBlocker block(widget_);
    edit()->setText(ToQt(text_));
    // A text wider than the box shows its beginning, as the library's does.
    edit()->setCursorPosition(0);
}

// IPAPGothic's digits are wider than those of the face it stands in for, so
// a date that fills a box there would lose its last digits here. Such a text
// is set a little closer together instead, so that all of it shows. The
// spacing is the model's, worked out from the font without the widget.
void TEdit::TextMetricsChanged() { FitText(); }

void TEdit::FitText() {
    const QString text = ToQt(text_);
    int percent = 100;
    if (!NeedsLayout(text)) {
        const int room = width_ - 2 * EditTextLeft() - 1;
        const int needed = AdvancesFor(font_).Measure(text).width();
        if (needed > room && room > 0) percent = std::max(80, room * 100 / needed);
    }
    if (percent == spacingPercent_) return;
    spacingPercent_ = percent;
    if (widget_) ShowFont();
}

void TEdit::ShowFont() {
    QFont f = FontOf(font_);
    if (spacingPercent_ != 100) f.setLetterSpacing(QFont::PercentageSpacing, spacingPercent_);
    widget_->setFont(f);
}

// ---- TButton ----------------------------------------------------------------

TButton::TButton(TWinControl* parent) : TWinControl(parent) { FinishCreate(); }

QWidget* TButton::CreateWidget(QWidget* parent) {
    auto* button = new QPushButton(parent);
    // Enter is the model's (focused button, then the form's Default button).
    button->setAutoDefault(false);
    // A click, Space and an assistive tool's Press all end in clicked; the
    // last reaches the button without a mouse press, so it activates the
    // form here as the press would have.
    QObject::connect(button, &QPushButton::clicked, [this] {
        if (PressReaches()) Click();
    });
    return button;
}

void TButton::ShowModel() {
    TWinControl::ShowModel();
    button()->setText(ToQt(caption_));
    button()->setDefault(default_);
}

QPushButton* TButton::button() const { return static_cast<QPushButton*>(widget_); }

void TButton::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (widget_) button()->setText(ToQt(caption_));
}

void TButton::SetDefault(bool v) {
    if (v == default_) return;
    default_ = v;
    if (widget_) button()->setDefault(v);
}

void TButton::SetCancel(bool v) { cancel_ = v; }

void TButton::Click() { Fire(OnClick, FireMode::Guarded, this); }

// ---- TCheckBox --------------------------------------------------------------

TCheckBox::TCheckBox(TWinControl* parent) : TWinControl(parent) { FinishCreate(); }

QWidget* TCheckBox::CreateWidget(QWidget* parent) {
    auto* box = new QCheckBox(parent);
    // A click, Space, and an assistive tool's Press or Toggle all end in
    // toggled (Toggle emits no clicked); code's own changes are blocked.
    QObject::connect(box, &QCheckBox::toggled, [this](bool checked) { UserToggled(checked); });
    return box;
}

void TCheckBox::ShowModel() {
    TWinControl::ShowModel();
    box()->setText(ToQt(caption_));
    box()->setChecked(checked_);
}

QCheckBox* TCheckBox::box() const { return static_cast<QCheckBox*>(widget_); }

void TCheckBox::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (widget_) box()->setText(ToQt(caption_));
}

void TCheckBox::UserToggled(bool checked) {
    const bool before = checked_;
    // The form's activation may load the box: the user's toggle applies to
    // what it shows after that, as a click after the press would.
    const bool reaches = PressReaches();
    const bool target = reaches ? (checked_ == before ? checked : !checked_) : checked_;
    {
        QSignalBlocker block(widget_);
        box()->setChecked(target);
    }
    if (target == checked_) return;
    checked_ = target;
    Fire(OnClick, FireMode::Guarded, this);
}

void TCheckBox::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    if (widget_) {
        QSignalBlocker block(widget_);
        box()->setChecked(v);
    }
    Fire(OnClick, FireMode::Direct, this);
}

// ---- TRadioButton -----------------------------------------------------------

TRadioButton::TRadioButton(TWinControl* parent) : TWinControl(parent) { FinishCreate(); }

QWidget* TRadioButton::CreateWidget(QWidget* parent) {
    auto* radio = new RadioWidget(parent);
    // Qt's exclusion among the siblings is the model's own (same parent), and
    // only an exclusive button tells screen readers it is a radio button.
    radio->setAutoExclusive(true);
    // Every way of selecting it (a click, the arrow keys among the siblings,
    // an assistive tool's Press or Toggle) ends in toggled.
    QObject::connect(radio, &QRadioButton::toggled, [this](bool on) {
        if (on) UserSelected();
        else checked_ = false;  // a sibling took the selection
    });
    return radio;
}

void TRadioButton::ShowModel() {
    TWinControl::ShowModel();
    radio()->setText(ToQt(caption_));
    ShowChecked();
}

QRadioButton* TRadioButton::radio() const { return static_cast<QRadioButton*>(widget_); }

void TRadioButton::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (widget_) radio()->setText(ToQt(caption_));
}

void TRadioButton::ShowChecked() {
    if (!widget_) return;
    QSignalBlocker block(widget_);
    // An exclusive button refuses to be unselected; the model may.
    if (!checked_) radio()->setAutoExclusive(false);
    radio()->setChecked(checked_);
    radio()->setAutoExclusive(true);
}

void TRadioButton::Select() {
    if (parent_) {
        for (TControl* c : parent_->Controls()) {
            auto* sibling = dynamic_cast<TRadioButton*>(c);
            if (!sibling || sibling == this || !sibling->checked_) continue;
            sibling->checked_ = false;
            sibling->ShowChecked();
        }
    }
    checked_ = true;
    ShowChecked();
}

void TRadioButton::UserSelected() {
    // A click on the selected button changes nothing and runs nothing.
    if (checked_) return;
    Select();
    Fire(OnClick, FireMode::Guarded, this);
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    if (!v) {
        checked_ = false;
        ShowChecked();
        return;
    }
    Select();
    Fire(OnClick, FireMode::Direct, this);
}

// ---- TGroupBox --------------------------------------------------------------

TGroupBox::TGroupBox(TWinControl* parent) : TWinControl(parent) {
    tabStop_ = false;
    FinishCreate();
}

QWidget* TGroupBox::CreateWidget(QWidget* parent) { return new QGroupBox(parent); }

void TGroupBox::ShowModel() {
    TWinControl::ShowModel();
    group()->setTitle(ToQt(caption_));
}

QGroupBox* TGroupBox::group() const { return static_cast<QGroupBox*>(widget_); }

void TGroupBox::SetCaption(const AnsiString& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    if (widget_) group()->setTitle(ToQt(caption_));
}

// ---- TStrings ---------------------------------------------------------------

int TStrings::Add(const AnsiString& s) {
    items_.push_back(s);
    if (OnChanged) OnChanged();
    return Count() - 1;
}

void TStrings::Clear() {
    if (items_.empty()) return;
    items_.clear();
    if (OnChanged) OnChanged();
}

int TStrings::IndexOf(const AnsiString& s) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i] == s) return static_cast<int>(i);
    return -1;
}

// ---- TComboBox --------------------------------------------------------------

TComboBox::TComboBox(TWinControl* parent) : TWinControl(parent) {
    items_.OnChanged = [this] { ApplyItems(); };
    FinishCreate();
}

TComboBox::~TComboBox() = default;

QWidget* TComboBox::CreateWidget(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // Typed text stays text: it never becomes a new item.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Case matters to the program ("b" and "B" are different texts).
    box->setCompleter(nullptr);
    guard_ = new TextGuard(box, text_);
    box->setValidator(guard_);
    // Typing, a choice from the list and an assistive tool's text all pass
    // through the edit line's text; code's own changes are blocked.
    QObject::connect(box, &QComboBox::editTextChanged, [this](const QString& text) { UserEdited(text); });
    return box;
}

void TComboBox::ShowModel() {
    TWinControl::ShowModel();
    guard_->maxBytes = maxLength_;
    ApplyItems();
}

QComboBox* TComboBox::combo() const { return static_cast<QComboBox*>(widget_); }

void TComboBox::ApplyItems() {
    if (!widget_) return;
    QComboBox* const box = combo();
    QSignalBlocker block(box);
    box->clear();
    for (int i = 0; i < items_.Count(); ++i) box->addItem(ToQt(items_[i]));
    ShowText();
}

void TComboBox::ShowText() {
    QComboBox* const box = combo();
    QSignalBlocker block(box);
    box->setCurrentIndex(items_.IndexOf(text_));
    box->setEditText(ToQt(text_));
}

void TComboBox::UserEdited(const QString& text) {
    QComboBox* const box = combo();
    if (PastLimit(Cp932Length(text), maxLength_, text_.Length())) {
        QSignalBlocker block(box);
        box->setEditText(ToQt(text_));
        return;
    }
    text_ = FromQt(text);
    unrepresentable_ = FirstUnrepresentable(text);
    Fire(OnChange, FireMode::Guarded, this);
}

void TComboBox::SetText(const AnsiString& text) {
    if (text == text_ && unrepresentable_ == 0) return;
    text_ = text;
    unrepresentable_ = 0;
    if (widget_) ShowText();
}

int TComboBox::ItemIndex() const { return items_.IndexOf(text_); }

void TComboBox::SetMaxLength(int bytes) {
    if (bytes < 0) bytes = 0;
    if (bytes == maxLength_) return;
    maxLength_ = bytes;
    if (guard_) guard_->maxBytes = bytes;
}
