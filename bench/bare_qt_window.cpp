// The yardstick for start-up time, memory and idle cost: the least a Qt 6
// Widgets program can be, one top-level window with a line of text.
//
//   bare_qt_window              a label of Latin text in Qt's default font
//   bare_qt_window --japanese   a label of Japanese text in IPAPGothic, the
//                               face vorn's forms draw with: the fair floor
//                               for a Japanese interface, since loading a CJK
//                               face costs what vorn cannot avoid either (its
//                               text is laid out as Qt lays out any text)
//   bare_qt_window --clock      the Japanese label, its text set anew every
//                               second to the time of day: the least a Qt
//                               window that shows the time each second costs
//                               at rest
//   bare_qt_window --cells      a window that shows the time of day drawn
//                               from an image of each character made once,
//                               repainting each second only from the first
//                               character that changed: no text layout, no
//                               shaping, the least a Qt widget's repaint each
//                               second can cost
//
// With VORN_REPORT_FIRST_PAINT=1 in the environment it writes, once, when the
// first paint event reaches its window:
//     first_paint_ns <CLOCK_MONOTONIC in nanoseconds>
// to stderr, as vorn does, so that bench/startup_memory.sh measures both alike.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTime>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

class FirstPaintReporter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            timespec ts{};
            clock_gettime(CLOCK_MONOTONIC, &ts);
            std::fprintf(stderr, "first_paint_ns %lld\n",
                         static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
            std::fflush(stderr);
            watched->removeEventFilter(this);
        }
        return false;
    }
};

// The time of day in the fixed-pitch IPA face, each character an image.
class CellClock : public QWidget {
public:
    CellClock() {
        font_.setFamily(QStringLiteral("IPAGothic"));
        font_.setPixelSize(13);
        const QFontMetrics metrics(font_);
        cell_ = QSize(metrics.horizontalAdvance(QLatin1Char('0')), metrics.height());
        resize(cell_.width() * 10, cell_.height() + 8);
    }

    void SetText(const QString& text) {
        qsizetype first = 0;
        while (first < text.size() && first < text_.size() && text[first] == text_[first]) ++first;
        text_ = text;
        const int x = static_cast<int>(first) * cell_.width();
        update(x, 0, width() - x, height());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (qsizetype i = 0; i < text_.size(); ++i)
            painter.drawImage(static_cast<int>(i) * cell_.width(), 4, Cell(text_[i]));
    }

private:
    const QImage& Cell(QChar c) {
        auto it = cells_.find(c);
        if (it != cells_.end()) return *it;
        QImage image(cell_, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font_);
        painter.drawText(0, QFontMetrics(font_).ascent(), QString(c));
        return *cells_.insert(c, image);
    }

    QFont font_;
    QSize cell_;
    QString text_;
    QHash<QChar, QImage> cells_;
};

}  // namespace

int main(int argc, char** argv) {
    bool japanese = false, clock = false, cells = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--japanese") == 0) japanese = true;
        if (std::strcmp(argv[i], "--clock") == 0) japanese = clock = true;
        if (std::strcmp(argv[i], "--cells") == 0) cells = true;
    }

    QApplication app(argc, argv);

    if (cells) {
        CellClock window;
        window.setWindowTitle(QStringLiteral("Bare Qt cells"));
        QTimer tick;
        tick.setTimerType(Qt::CoarseTimer);
        QObject::connect(&tick, &QTimer::timeout, &window,
                         [&window] { window.SetText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
        tick.start(1000);
        window.show();
        return app.exec();
    }

    QLabel window;
    if (japanese) {
        QFont font(QStringLiteral("IPAPGothic"));
        font.setStyleHint(QFont::SansSerif);
        font.setPixelSize(12);
        window.setFont(font);
        window.setText(QStringLiteral("あと 12 日 3 時間、予定まで"));
        window.setWindowTitle(clock ? QStringLiteral("Bare Qt clock") : QStringLiteral("Bare Qt window (Japanese)"));
    } else {
        window.setText(QStringLiteral("Bare Qt window"));
        window.setWindowTitle(QStringLiteral("Bare Qt window"));
    }
    window.setMargin(24);

    FirstPaintReporter reporter;
    const char* report = std::getenv("VORN_REPORT_FIRST_PAINT");
    if (report != nullptr && std::strcmp(report, "1") == 0) window.installEventFilter(&reporter);

    QTimer tick;
    if (clock) {
        tick.setTimerType(Qt::CoarseTimer);
        QObject::connect(&tick, &QTimer::timeout, &window, [&window] {
            window.setText(QTime::currentTime().toString(QStringLiteral("現在 HH時mm分ss秒")));
        });
        tick.start(1000);
    }

    window.show();
    return app.exec();
}
