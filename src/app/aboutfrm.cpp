/*
 * Only the object name and title are set here; events pass straight to QDialog.
 */
#include "app/aboutfrm.h"

#include <QEvent>

AboutFrm::AboutFrm(QWidget *parent) : QDialog(parent) { setObjectName("AboutFrm"); setWindowTitle(QStringLiteral("关于系统")); }
void AboutFrm::StartSysInfo() {}
bool AboutFrm::event(QEvent *event) { return QDialog::event(event); }
