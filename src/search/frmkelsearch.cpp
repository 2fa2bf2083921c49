/*
 * Gives the window its object name and keeps the recordset passed to bind. The load, grid click,
 * button and row-choosing handlers do nothing, and events go straight to QWidget.
 */
#include "search/frmkelsearch.h"

#include <QEvent>

frmKELsearch::frmKELsearch(QWidget *parent) : QWidget(parent) { setObjectName("frmKELsearch"); }
frmKELsearch::~frmKELsearch() = default;
void frmKELsearch::Form_Load() {}
void frmKELsearch::bind(kel::RecordsetPtr recordset) { m_recordset = recordset; }
void frmKELsearch::MSHFlexGrid1_Click() {}
void frmKELsearch::MSHFlexGrid1_DblClick() {}
void frmKELsearch::Command1_Click(int) {}
void frmKELsearch::chooseCurrentRow() {}
bool frmKELsearch::event(QEvent *event) { return QWidget::event(event); }
