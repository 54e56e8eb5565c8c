// The date-time picker and the up-down. The picker's TDateTime is the
// authority; Qt's QDateTimeEdit shows its fields in UTC, so that no time zone
// or daylight saving rule ever touches the value.
#include "platform/vcl/ComCtrls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "platform/Encoding.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/QtWidgets_p.h"

using namespace vcl_qt;

namespace {

// The picker's earliest and latest days.
const QDate kFirstDay(1601, 1, 1);
const QDate kLastDay(9999, 12, 31);
constexpr char kTimeFormat[] = "H:mm:ss";

// A day is the floor of the value and the time of day the rest, as the
// date routines decode it: a moment before 1899 is its (negative) day plus
// a positive time of day.
double DayOf(TDateTime v) { return std::floor(v); }
double TimeOfDay(TDateTime v) { return v - std::floor(v); }

// The regional long date in Qt's display-format letters: M for months,
// literals quoted.
QString QtDateFormat(const AnsiString& format) {
    const std::string& f = format.str();
    QString out;
    std::string literal;
    auto flush = [&] {
        if (literal.empty()) return;
        out += QLatin1Char('\'') + ToQt(AnsiString(literal)).replace(QLatin1String("'"), QLatin1String("''")) +
               QLatin1Char('\'');
        literal.clear();
    };
    for (std::size_t i = 0; i < f.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
        if (f[i] == '\'' || f[i] == '"') {
            const char quote = f[i];
            const std::size_t end = f.find(quote, i + 1);
            literal += f.substr(i + 1, (end == std::string::npos ? f.size() : end) - i - 1);
            i = end == std::string::npos ? f.size() : end + 1;
            continue;
        }
        if (c == 'y' || c == 'm' || c == 'd') {
            std::size_t n = 1;
            while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == c) ++n;
            flush();
            const QChar letter = c == 'm' ? QLatin1Char('M') : QLatin1Char(c);
            const std::size_t count = c == 'y' ? (n <= 2 ? 2 : 4) : std::min<std::size_t>(n, 4);
            out += QString(static_cast<int>(count), letter);
            i += n;
            continue;
        }
        const std::size_t len = IsCp932LeadByte(static_cast<unsigned char>(f[i])) && i + 1 < f.size() ? 2 : 1;
        literal += f.substr(i, len);
        i += len;
    }
    flush();
    return out;
}

}  // namespace

namespace vcl_qt {

// Tab leaves the picker (Qt would walk its fields); Left and Right move
// between whole fields; the focus by Tab selects the first field.
class PickerWidget : public QDateTimeEdit {
public:
    PickerWidget(TDateTimePicker* picker, QWidget* parent) : QDateTimeEdit(parent), picker_(picker) {}

    // IPAPGothic is wider than the face the boxes were laid out for: a long
    // date that would lose its last character ("2001年12月31日" in 113
    // pixels) is set a little closer together instead.
    void FitText() {
        QLineEdit* line = lineEdit();
        if (!line) return;
        // The edit line's own margins and cursor take 5 pixels.
        const TextFit fit = vcl_qt::FitText(usualFont, text(), line->width() - 5, false);
        if (fit.font != font()) setFont(fit.font);
    }

    // The control's font, before any fit.
    QFont usualFont;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QDateTimeEdit::resizeEvent(event);
        FitText();
    }
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

    void focusInEvent(QFocusEvent* event) override {
        QDateTimeEdit::focusInEvent(event);
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) SelectField(0);
    }

    void keyPressEvent(QKeyEvent* event) override {
        const Qt::KeyboardModifiers mods =
            event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        const bool plain = mods == Qt::NoModifier;
        // F4 and Alt+Down drop the calendar down, as they do a combo box's list.
        if (calendarPopup() &&
            ((plain && event->key() == Qt::Key_F4) || (mods == Qt::AltModifier && event->key() == Qt::Key_Down))) {
            event->accept();
            OpenCalendar();
            return;
        }
        if (plain && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            const int at = currentSectionIndex() + (event->key() == Qt::Key_Right ? 1 : -1);
            SelectField(std::clamp(at, 0, sectionCount() - 1));
            event->accept();
            return;
        }
        QDateTimeEdit::keyPressEvent(event);
    }

private:
    // Qt drops the calendar only for a press on the arrow: the keys press it.
    void OpenCalendar() {
        QStyleOptionComboBox box;
        box.initFrom(this);
        box.editable = true;
        box.subControls = QStyle::SC_All;
        const QPoint at = style()->subControlRect(QStyle::CC_ComboBox, &box, QStyle::SC_ComboBoxArrow, this).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QDateTimeEdit::mousePressEvent(&press);
    }

    void SelectField(int index) {
        setCurrentSectionIndex(index);
        setSelectedSection(currentSection());
    }

    TDateTimePicker* picker_;
};

// Two arrows, one above the other, drawn as the library's small buttons. An
// arrow held down steps again and again, after the delay and at the rate of
// the platform's spin boxes, while the pointer stays on it.
class UpDownWidget : public QWidget {
public:
    UpDownWidget(TUpDown* upDown, QWidget* parent) : QWidget(parent), upDown_(upDown) {
        setFocusPolicy(Qt::NoFocus);
        repeat_.setSingleShot(true);
        QObject::connect(&repeat_, &QTimer::timeout, [this] { Repeat(); });
    }
    TUpDown* upDown() const { return upDown_; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        pressed_ = ArrowAt(event->position());
        pointer_ = event->position();
        update();
        repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
        upDown_->Step(pressed_);
    }
    void mouseMoveEvent(QMouseEvent* event) override { pointer_ = event->position(); }
    void mouseReleaseEvent(QMouseEvent*) override { Release(); }
    void hideEvent(QHideEvent*) override { Release(); }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::EnabledChange && !isEnabled()) Release();
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const int half = height() / 2;
        DrawArrow(painter, QRect(0, 0, width(), half), QStyle::PE_IndicatorArrowUp, pressed_ == 1);
        DrawArrow(painter, QRect(0, half, width(), height() - half), QStyle::PE_IndicatorArrowDown, pressed_ == -1);
    }

private:
    // +1 on the upper arrow, -1 on the lower, 0 off both.
    int ArrowAt(const QPointF& at) const {
        if (!rect().contains(at.toPoint())) return 0;
        return at.y() < height() / 2.0 ? 1 : -1;
    }
    void Repeat() {
        if (pressed_ == 0) return;
        repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
        if (ArrowAt(pointer_) == pressed_) upDown_->Step(pressed_);
    }
    void Release() {
        repeat_.stop();
        if (pressed_ == 0) return;
        pressed_ = 0;
        update();
    }

    void DrawArrow(QPainter& painter, const QRect& rect, QStyle::PrimitiveElement arrow, bool down) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = rect;
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption mark;
        mark.initFrom(this);
        mark.rect = rect.adjusted(3, 2, -3, -2);
        style()->drawPrimitive(arrow, &mark, &painter, this);
    }

    TUpDown* upDown_;
    int pressed_ = 0;
    QPointF pointer_;  // where the pointer is while an arrow is held
    QTimer repeat_;
};

// What screen readers see of the up-down: a spin button that steps its box.
class UpDownAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(UpDownWidget* w) : QAccessibleWidget(w, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return QString::number(UpDown()->CurrentValue());
        // Named by the box it steps.
        TEdit* box = UpDown()->Associate();
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && box)
            return box->Widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override {
        auto result = QAccessibleWidget::relations(match);
        TEdit* box = UpDown()->Associate();
        if (box && box->Widget() && (match & QAccessible::Controller)) {
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box->Widget()))
                result.append({iface, QAccessible::Controller});
        }
        return result;
    }

    QVariant currentValue() const override { return UpDown()->CurrentValue(); }
    void setCurrentValue(const QVariant& value) override {
        // As if the number were typed into the box.
        TEdit* box = UpDown()->Associate();
        if (!box || !box->Enabled()) return;
        if (auto* edit = qobject_cast<QLineEdit*>(box->Widget())) edit->setText(QString::number(value.toInt()));
    }
    QVariant maximumValue() const override { return UpDown()->Max(); }
    QVariant minimumValue() const override { return UpDown()->Min(); }
    QVariant minimumStepSize() const override { return UpDown()->Increment(); }

    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override {
        if (!widget()->isEnabled()) return;
        if (name == increaseAction()) UpDown()->Step(1);
        if (name == decreaseAction()) UpDown()->Step(-1);
    }

private:
    TUpDown* UpDown() const { return static_cast<UpDownWidget*>(widget())->upDown(); }
};

QAccessibleInterface* UpDownAccessibleFactory(const QString&, QObject* object) {
    if (auto* w = dynamic_cast<UpDownWidget*>(object)) return new UpDownAccessible(w);
    return nullptr;
}

// Up and Down in the associated box step it, after the form's key preview.
class UpDownKeys : public QObject {
public:
    UpDownKeys(TUpDown* upDown, QObject* parent) : QObject(parent), upDown_(upDown) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        if (key->key() != Qt::Key_Up && key->key() != Qt::Key_Down) return false;
        upDown_->Step(key->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }

private:
    TUpDown* upDown_;
};

}  // namespace vcl_qt

// ---- TDateTimePicker ----------------------------------------------------------

TDateTimePicker::TDateTimePicker(TWinControl* parent) : TWinControl(parent) {
    auto* w = new PickerWidget(this, parent->ClientWidget());
    w->setTimeSpec(Qt::UTC);
    w->setDateTimeRange(QDateTime(kFirstDay, QTime(0, 0), Qt::UTC),
                        QDateTime(kLastDay, QTime(23, 59, 59, 999), Qt::UTC));
    w->setKeyboardTracking(true);
    w->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Every change on screen (steps, digits, the calendar, an assistive
    // tool) ends here; code's own changes are blocked.
    QObject::connect(w, &QDateTimeEdit::dateTimeChanged, [this](const QDateTime&) { UserEdited(); });
    Attach(w);
    value_ = Now();
    TextMetricsChanged();
    ApplyKind();
}

PickerWidget* TDateTimePicker::picker() const { return static_cast<PickerWidget*>(widget_); }

void TDateTimePicker::SetKind(TDateTimeKind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    ApplyKind();
}

void TDateTimePicker::ApplyKind() {
    QSignalBlocker block(picker());
    if (kind_ == dtkDate) {
        picker()->setDisplayFormat(QtDateFormat(GetRegionalSettings().LongDateFormat));
        picker()->setCalendarPopup(true);
    } else {
        picker()->setCalendarPopup(false);
        picker()->setDisplayFormat(QString::fromLatin1(kTimeFormat));
    }
    ApplyValue();
}

void TDateTimePicker::ApplyValue() {
    Word y, mo, d, h, mi, s, ms;
    DecodeDate(value_, y, mo, d);
    DecodeTime(value_, h, mi, s, ms);
    QDate date(y, mo, d);
    if (date < kFirstDay) date = kFirstDay;
    if (date > kLastDay) date = kLastDay;
    QSignalBlocker block(picker());
    picker()->setDateTime(QDateTime(date, QTime(h, mi, s), Qt::UTC));
    picker()->FitText();
}

void TDateTimePicker::TextMetricsChanged() {
    picker()->usualFont = ToQFont(font_.Name, font_.Height, font_.Bold);
    picker()->FitText();
}

void TDateTimePicker::SetDateTime(TDateTime value) {
    if (value == value_) return;
    value_ = value;
    ApplyValue();
}

void TDateTimePicker::SetDate(TDateTime date) { SetDateTime(DayOf(date) + TimeOfDay(value_)); }

void TDateTimePicker::SetTime(TDateTime time) { SetDateTime(DayOf(value_) + TimeOfDay(time)); }

void TDateTimePicker::UserEdited() {
    const QDateTime shown = picker()->dateTime();
    TDateTime next = value_;
    if (kind_ == dtkDate) {
        const QDate d = shown.date();
        TDateTime day = 0;
        if (!TryEncodeDate(static_cast<Word>(d.year()), static_cast<Word>(d.month()), static_cast<Word>(d.day()), day))
            return;
        next = day + TimeOfDay(value_);
    } else {
        const QTime t = shown.time();
        TDateTime time = 0;
        if (!TryEncodeTime(static_cast<Word>(t.hour()), static_cast<Word>(t.minute()), static_cast<Word>(t.second()), 0,
                           time))
            return;
        next = DayOf(value_) + time;
    }
    picker()->FitText();
    if (next == value_) return;
    value_ = next;
    Fire(OnChange, FireMode::Guarded, this);
}

// ---- TUpDown ----------------------------------------------------------------

TUpDown::TUpDown(TWinControl* parent) : TWinControl(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(UpDownAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    Attach(new UpDownWidget(this, parent->ClientWidget()));
    keyFilter_ = new UpDownKeys(this, widget_);
}

// The key filter belongs to the up-down's widget: it goes with the up-down,
// and Qt drops it from the box's filters then.
TUpDown::~TUpDown() = default;

void TUpDown::HookBox() {
    if (associate_) associate_->Widget()->installEventFilter(keyFilter_);
}

void TUpDown::Unhook() {
    if (associate_) associate_->Widget()->removeEventFilter(keyFilter_);
}

void TUpDown::SetAssociate(TEdit* edit) {
    if (edit == associate_) return;
    Unhook();
    associate_ = edit;
    if (!associate_) return;
    HookBox();
    WriteBox();
}

void TUpDown::SetMin(int v) {
    if (v == min_) return;
    min_ = v;
}

void TUpDown::SetMax(int v) {
    if (v == max_) return;
    max_ = v;
}

void TUpDown::SetIncrement(int v) {
    if (v == increment_) return;
    increment_ = v;
}

void TUpDown::SetPosition(int v) {
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    if (v == position_) return;
    position_ = v;
    WriteBox();
}

void TUpDown::WriteBox() {
    if (associate_) associate_->SetText(IntToStr(position_));
}

int TUpDown::CurrentValue() const {
    if (!associate_) return position_;
    // The box's own number, as typed: an optional sign and decimal digits.
    const std::string text = associate_->Text().str();
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == digits || i != text.size() || i - digits > 9) return position_;
    return std::stoi(text.substr(start));
}

void TUpDown::Step(int direction) {
    if (!Enabled() || (associate_ && !associate_->Enabled())) return;
    const long long next = static_cast<long long>(CurrentValue()) + static_cast<long long>(direction) * increment_;
    const int lo = std::min(min_, max_), hi = std::max(min_, max_);
    const int value = static_cast<int>(std::clamp<long long>(next, lo, hi));
    RunGuarded([&] {
        position_ = value;
        WriteBox();
    });
}
