// The yardstick for start-up time, memory and idle cost: the least a Qt 6
// Widgets program can be, one top-level window with a line of text.
//
// With VORN_REPORT_FIRST_PAINT=1 in the environment it writes, once, when the
// first paint event reaches its window:
//     first_paint_ns <CLOCK_MONOTONIC in nanoseconds>
// to stderr, as vorn does, so that bench/startup_memory.sh measures both alike.
#include <QApplication>
#include <QEvent>
#include <QLabel>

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  QLabel window(QStringLiteral("Bare Qt window"));
  window.setWindowTitle(QStringLiteral("Bare Qt window"));
  window.setMargin(24);

  FirstPaintReporter reporter;
  const char* report = std::getenv("VORN_REPORT_FIRST_PAINT");
  if (report != nullptr && std::strcmp(report, "1") == 0) window.installEventFilter(&reporter);

  window.show();
  return app.exec();
}
