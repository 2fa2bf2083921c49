#pragma once
// The class tree and table models held to the rules of QAbstractItemModel:
// Qt's QAbstractItemModelTester checks the whole model when it is attached and
// again on every change the model announces (rows in and out, resets, data),
// and a broken rule fails the running test.

#include "clc/classtablemodel.h"
#include "clc/classtreemodel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace velmora::modelcheck {

// Checks model from now on, for as long as it lives; a model already checked stays as it is.
inline void watch(QAbstractItemModel *model)
{
    if (!model || model->findChild<QAbstractItemModelTester *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

// Every class tree and class table model of the program's windows, checked from
// the moment its window gains its next control: windows built ahead and
// windows built on demand alike, before their set-up loads a single row.
class WindowModels : public QObject
{
public:
    WindowModels() { qApp->installEventFilter(this); }
    ~WindowModels() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::ChildAdded || type == QEvent::Polish || type == QEvent::Show) && watched->isWidgetType()) {
            const QWidget *window = static_cast<QWidget *>(watched)->window();
            for (ClassTreeModel *model : window->findChildren<ClassTreeModel *>())
                watch(model);
            for (ClassTableModel *model : window->findChildren<ClassTableModel *>())
                watch(model);
        }
        return false;
    }
};

} // namespace velmora::modelcheck
