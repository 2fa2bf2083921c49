#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace velmora {

// The size of the text in the program's lists and panes, one zoom for every
// window, in percent of the normal size, kept between runs.
class Zoom : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMin = 80;
    static constexpr int kMax = 200;
    static constexpr int kNormal = 100;
    // The zooms Ctrl+= and Ctrl+- step through.
    static const QList<int> &steps();

    static Zoom &instance();

    int percent() const { return m_percent; }
    // Any zoom from kMin to kMax (clamped); kept in the settings.
    void setPercent(int percent);
    void zoomIn();
    void zoomOut();
    void reset() { setPercent(kNormal); }
    // Reads the kept zoom again (the settings file changed under it).
    void reload();

    // The view's text follows the zoom from now on: its font is the font it
    // would have by itself, scaled. Ctrl+wheel over it zooms.
    void follow(QWidget *view);
    // Ctrl+= (and Ctrl++), Ctrl+- and Ctrl+0 zoom while the window is active.
    void addShortcuts(QWidget *window);

signals:
    void changed(int percent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Zoom();
    void apply(QWidget *view) const;

    int m_percent = kNormal;
    int m_wheelAngle = 0; // the part of a wheel step not yet taken
};

} // namespace velmora
