#include "search/searchtextbox.h"

#include <QFocusEvent>
#include <QKeyEvent>

SearchTextBox::SearchTextBox(QWidget *parent) : QLineEdit(parent) {}

void SearchTextBox::keyPressEvent(QKeyEvent *event) { QLineEdit::keyPressEvent(event); }

void SearchTextBox::focusInEvent(QFocusEvent *event) { QLineEdit::focusInEvent(event); }
