#pragma once

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace velmora {

// Fills a list box: each text with what it stands for as its entry's data,
// which code reads instead of the text shown.
template <typename T>
void addEntries(QComboBox *combo, const QStringList &texts, const QList<T> &values)
{
    for (qsizetype i = 0; i < texts.size(); ++i)
        combo->addItem(texts[i], QVariant::fromValue(values.value(i)));
}

} // namespace velmora
