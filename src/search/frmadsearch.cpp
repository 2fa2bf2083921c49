/*
 * Gives the window its object name. The load, reset, search and button handlers do nothing, and
 * buildWhere returns an empty string. The event handlers pass every event on to QWidget unchanged.
 */
#include "search/frmadsearch.h"

#include <QCloseEvent>

frmAdSearch::frmAdSearch(QWidget *parent) : QWidget(parent) { setObjectName("frmAdSearch"); }
frmAdSearch::~frmAdSearch() = default;
void frmAdSearch::Form_Load() {}
void frmAdSearch::ResertF() {}
void frmAdSearch::AdSearch() {}
void frmAdSearch::Command1_Click(int) {}
QString frmAdSearch::buildWhere() const { return {}; }
bool frmAdSearch::event(QEvent *event) { return QWidget::event(event); }
bool frmAdSearch::eventFilter(QObject *watched, QEvent *event) { return QWidget::eventFilter(watched, event); }
void frmAdSearch::closeEvent(QCloseEvent *event) { QWidget::closeEvent(event); }
