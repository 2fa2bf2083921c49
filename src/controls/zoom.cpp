/*
 * Holds one application-wide text zoom in percent, stored in the window settings under the group
 * "all", and pushes each change through the changed signal to every view that follows it. follow
 * scales a view's font now and on each change, and filters its Ctrl+wheel events; addShortcuts
 * binds keys to the stepping methods. zoomIn and zoomOut move along steps(); setPercent clamps and
 * stores the value, while reload only reads it back.
 */
#include "zoom.h"

#include "gridview.h"
#include "windowstate.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QVariant>
#include <QWheelEvent>

#include <algorithm>

namespace velmora {

namespace {

const QString kSettingsGroup = QStringLiteral("all");
const QString kSettingsKey = QStringLiteral("zoom");
// Set on a view that follows the zoom.
const char *const kFollows = "_zoomFollows";
// Qt's angleDelta counts eighths of a degree, so one 15° notch is 120.
constexpr int kWheelStep = 120; // one notch of a wheel

// The font the view has without a font of its own: its parent's, or the
// application's for a window.
QFont inheritedFont(const QWidget *view)
{
    return view->parentWidget() ? view->parentWidget()->font() : QApplication::font(view);
}

} // namespace

const QList<int> &Zoom::steps()
{
    static const QList<int> s{80, 90, 100, 110, 125, 150, 175, 200};
    return s;
}

Zoom &Zoom::instance()
{
    // Allocated once and never deleted, so it outlives every view connected to it.
    static Zoom *zoom = new Zoom;
    return *zoom;
}

Zoom::Zoom()
{
    // m_percent already holds kNormal here, so a kept normal zoom emits nothing.
    reload();
}

void Zoom::reload()
{
    // A kept value that is no zoom of this program is dropped for the normal size.
    bool isNumber = false;
    const int kept = windowstate::value(kSettingsGroup, kSettingsKey, kNormal).toInt(&isNumber);
    // Example: a kept 150 is used as is; a kept 300 or a non-number gives 100.
    const int percent = isNumber && kept >= kMin && kept <= kMax ? kept : kNormal;
    if (percent == m_percent)
        return;
    m_percent = percent;
    emit changed(m_percent);
}

void Zoom::setPercent(int percent)
{
    percent = std::clamp(percent, kMin, kMax);
    if (percent == m_percent)
        return;
    m_percent = percent;
    windowstate::setValue(kSettingsGroup, kSettingsKey, m_percent);
    emit changed(m_percent);
}

void Zoom::zoomIn()
{
    // upper_bound finds the first step above the current zoom, so 115 goes to 125; from 200 or
    // above nothing is higher and kMax is used.
    const auto next = std::upper_bound(steps().begin(), steps().end(), m_percent);
    setPercent(next == steps().end() ? kMax : *next);
}

void Zoom::zoomOut()
{
    // lower_bound finds the first step not below the current zoom, and the one before it is the
    // next lower step: 115 goes to 110; at 80 nothing is lower and kMin is used.
    const auto below = std::lower_bound(steps().begin(), steps().end(), m_percent);
    setPercent(below == steps().begin() ? kMin : *(below - 1));
}

void Zoom::apply(QWidget *view) const
{
    if (m_percent == kNormal) {
        // Back to the font it inherits, as if never zoomed.
        if (view->testAttribute(Qt::WA_SetFont))
            view->setFont(QFont());
    } else {
        // Scaling the inherited font rather than the current one keeps steps from compounding:
        // 150% then 110% gives 110% of the base, not 165%.
        QFont f = inheritedFont(view);
        // A font sized in pixels reports no point size, so its pixel size is scaled in integers
        // and kept at least 1: 12 px at 80% gives 9.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * m_percent / 100.0);
        else
            f.setPixelSize(std::max(1, f.pixelSize() * m_percent / 100));
        view->setFont(f);
    }
    if (auto *grid = qobject_cast<GridView *>(view))
        grid->setColumnScale(m_percent / 100.0);
}

void Zoom::follow(QWidget *view)
{
    // The property keeps a view from being connected and filtered twice.
    if (!view || view->property(kFollows).toBool())
        return;
    view->setProperty(kFollows, true);
    apply(view);
    // The view is the connection's context, so the connection ends when the view is destroyed.
    connect(this, &Zoom::changed, view, [this, view] { apply(view); });
    view->installEventFilter(this);
    // A scroll area receives wheel events on its viewport, so the viewport is filtered too.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(view))
        area->viewport()->installEventFilter(this);
}

void Zoom::addShortcuts(QWidget *window)
{
    const struct
    {
        QKeySequence keys;
        void (Zoom::*action)();
    } shortcuts[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), &Zoom::zoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), &Zoom::zoomIn},
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), &Zoom::zoomOut},
        {QKeySequence(Qt::CTRL | Qt::Key_0), &Zoom::reset},
    };
    for (const auto &s : shortcuts) {
        auto *shortcut = new QShortcut(s.keys, window);
        shortcut->setObjectName(QStringLiteral("zoom ") + s.keys.toString(QKeySequence::PortableText));
        connect(shortcut, &QShortcut::activated, this, s.action);
    }
}

bool Zoom::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return QObject::eventFilter(watched, event);
    // Fine-grained wheels send parts of a notch; a zoom step takes a whole one.
    m_wheelAngle += wheel->angleDelta().y();
    // m_wheelAngle is shared by every followed view. Example: two events of 60 make one step in,
    // and one event of 240 makes two.
    while (m_wheelAngle >= kWheelStep) {
        m_wheelAngle -= kWheelStep;
        zoomIn();
    }
    while (m_wheelAngle <= -kWheelStep) {
        m_wheelAngle += kWheelStep;
        zoomOut();
    }
    // Accepting and consuming the event keeps the view from also scrolling.
    wheel->accept();
    return true;
}

} // namespace velmora
