#include "search/classcompleter.h"

#include "base/log.h"
#include "clc/classindex.h"
#include "clc/classnumber.h"
#include "clc/classstore.h"
#include "clc/nodescheme.h"
#include "clc/queries.h"
#include "clc/wordmatch.h"
#include "controls/windowstate.h"
#include "search/classtools.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringListModel>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

const QString kRecentKey = QStringLiteral("search/recent");

enum class Field { None, Code, Name, Terms };

// Codes read from the file before the index is at hand, of which the
// shortest are offered.
constexpr int kFileCodesRead = 200;

// An entry of the list: "code name", cut with "…" when longer than a list
// can show, whatever the file holds.
constexpr qsizetype kEntryMax = 200;

QString entryText(QStringView code, QStringView name)
{
    QString text = code.left(kEntryMax).toString();
    text += QLatin1Char(' ');
    text += name.left(kEntryMax);
    if (text.size() > kEntryMax) {
        text.truncate(kEntryMax - 1);
        if (text.back().isHighSurrogate())
            text.chop(1);
        text += QChar(0x2026);
    }
    return text;
}

// What the field list's current entry searches.
Field fieldOf(const QComboBox *combo)
{
    const std::optional<SearchField> field = entryValue<SearchField>(combo->currentData());
    if (!field)
        return Field::None;
    switch (*field) {
    case SearchField::Code:
        return Field::Code;
    case SearchField::Name:
        return Field::Name;
    case SearchField::Terms:
        return Field::Terms;
    }
    return Field::None;
}

} // namespace

const QString ClassCompleter::kAllResults = QStringLiteral("全部结果…");

QStringList RecentSearches::list()
{
    QStringList texts;
    const auto settings = windowstate::userSettings(windowstate::Access::Read);
    if (!settings)
        return texts;
    for (const QString &t : settings->value(kRecentKey).toStringList()) {
        if (t.isEmpty() || t.size() > kMaxLength)
            continue; // not one this program keeps
        texts << t;
        if (texts.size() == kMax)
            break;
    }
    return texts;
}

void RecentSearches::clear()
{
    if (const auto settings = windowstate::userSettings(windowstate::Access::Write))
        settings->remove(kRecentKey);
}

void RecentSearches::add(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > kMaxLength)
        return;
    QStringList texts = list();
    texts.removeAll(t);
    texts.prepend(t);
    if (const auto settings = windowstate::userSettings(windowstate::Access::Write))
        settings->setValue(kRecentKey, texts.mid(0, kMax));
}

ClassCompleter::ClassCompleter(const ClassStore &store, QLineEdit *box, QComboBox *field, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_index(store.index())
    , m_box(box)
    , m_field(field)
    , m_model(new QStringListModel(this))
{
    m_completer = new QCompleter(m_model, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(kMaxEntries);
    m_completer->setWidget(box);
    m_completer->popup()->setObjectName(QStringLiteral("Text2Completion"));
    // After the completer's own filter, so this one sees the keys first.
    m_completer->popup()->installEventFilter(this);
    box->installEventFilter(this);

    connect(box, &QLineEdit::textEdited, this, &ClassCompleter::update);
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this,
            [this](const QModelIndex &index) { choose(index.row()); });
    connect(field, &QComboBox::currentIndexChanged, this, [this] {
        m_awaitingIndex.clear();
        m_completer->popup()->hide();
    });
    // The index takes over from the file once it is read, for the text still typed.
    connect(&m_index, &ClassIndexKeeper::readAheadFinished, this, [this](bool read) {
        const QString awaiting = std::exchange(m_awaitingIndex, QString());
        if (read && !awaiting.isEmpty() && awaiting == m_box->text() && m_box->hasFocus())
            update(awaiting);
    });
}

ClassCompleter::~ClassCompleter()
{
    // The list is a window of its own; it goes with the box it served.
    const QPointer<QAbstractItemView> list = m_completer->popup();
    delete m_completer;
    delete list;
}

QAbstractItemView *ClassCompleter::popup() const
{
    return m_completer->popup();
}

QStringList ClassCompleter::entries() const
{
    return m_model->stringList();
}

void ClassCompleter::update(const QString &typed)
{
    QStringList texts, codes, tables;
    const Field field = fieldOf(m_field);
    const QString text = halfWidth(typed).trimmed();
    m_awaitingIndex.clear();
    std::optional<Error> failure;
    if (field != Field::None && !text.isEmpty()) {
        // What is at hand now: a keystroke never waits for the read.
        const auto index = m_index.ifReady(&failure);
        if (!index && !failure) {
            m_awaitingIndex = typed;
            m_index.readAhead();
            if (field == Field::Code)
                fromFile(text, &texts, &codes, &tables);
        } else if (index) {
            const QList<int> rows = field == Field::Code   ? index->codesStartingWith(text, kMaxEntries)
                                    : field == Field::Name ? index->namesMatching(text, kMaxEntries)
                                                           : index->termsContaining(text, kMaxEntries);
            for (int r : rows) {
                codes << index->code(r).toString();
                tables << (index->table(r) > 0 ? nodescheme::auxTableKey(index->table(r)) : QString());
                // A class of an auxiliary table names its table: "248 明 — 五、中国时代表".
                texts << entryText(
                    codes.last(), nodescheme::withTableTitle(index->name(r).left(kEntryMax).toString(), tables.last()));
            }
            // Codes: then a number being written, continued by the entries
            // of its last mark's tables ("TP312-4": "TP312-43 教材、课本 — 一、总论复分表").
            if (field == Field::Code && rows.size() < kMaxEntries) {
                for (const classnumber::Continuation &c :
                     classnumber::continuations(*index, text, kMaxEntries - int(rows.size()))) {
                    if (index->findShown(c.number) >= 0)
                        continue; // a class of its own, listed as such
                    codes << c.number;
                    tables << QString();
                    texts << entryText(c.number, c.meaning);
                }
            }
            // Codes: a text no code begins and no number continues (Chinese
            // characters, pinyin such as "jsjwl") finds classes by name,
            // pinyin and subject terms, each entry saying which matched.
            if (field == Field::Code && codes.isEmpty())
                byWords(*index, text, &texts, &codes, &tables);
            // Names: the last entry opens every hit in the results window.
            if (field == Field::Name && !rows.isEmpty()) {
                texts << kAllResults;
                codes << QString();
                tables << QString();
                m_allResultsText = text;
            }
        }
    }
    show(texts, codes, tables, false);
    if (failure)
        tellIfNews(*failure);
}

void ClassCompleter::byWords(const ClassIndex &index, const QString &text, QStringList *texts, QStringList *codes,
                             QStringList *tables)
{
    const QString word = wordmatch::normalized(text);
    const bool latin = wordmatch::isLatinWord(word);
    const auto add = [&](int r, const QString &matched) {
        *codes << index.code(r).toString();
        *tables << (index.table(r) > 0 ? nodescheme::auxTableKey(index.table(r)) : QString());
        // Where the class sits tells apart names that repeat.
        QString meaning =
            index.name(r).left(kEntryMax).toString() + QStringLiteral("（") + matched + QStringLiteral("）");
        if (const int parent = index.parent(r); parent >= 0)
            meaning += QStringLiteral(" — 属 %1 %2").arg(index.code(parent), index.name(parent).left(kEntryMax));
        else if (index.table(r) > 0)
            meaning = nodescheme::withTableTitle(meaning, tables->last());
        *texts << entryText(codes->last(), meaning);
    };
    const QList<int> names = index.namesMatching(text, kMaxEntries);
    for (const int r : names) {
        const bool inName = wordmatch::normalized(index.name(r).toString()).contains(word);
        add(r, latin && !inName ? QStringLiteral("拼音相符") : QStringLiteral("类名相符"));
    }
    if (names.size() < kMaxEntries) {
        for (const int r : index.termsContaining(text, kMaxEntries - int(names.size()))) {
            if (!names.contains(r))
                add(r, QStringLiteral("主题词相符"));
        }
    }
}

void ClassCompleter::fromFile(const QString &text, QStringList *texts, QStringList *codes, QStringList *tables)
{
    // Main-table codes only: they begin with a letter, stored in upper case.
    // Shorter codes first, as the index lists them, among the first codes
    // in the file's order.
    if (!text.front().isLetter() || text.front().unicode() >= 0x80)
        return;
    ClassRows rows;
    try {
        rows = m_store.codesBeginning(text.toUpper(), kFileCodesRead);
    } catch (const Error &e) {
        qCDebug(lcUi) << "codes beginning with" << text << "not read:" << e.description();
        return;
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ClassRow &a, const ClassRow &b) { return a.code.size() < b.code.size(); });
    for (const ClassRow &row : rows.first(std::min<qsizetype>(rows.size(), kMaxEntries))) {
        *codes << row.code;
        *tables << QString();
        *texts << entryText(row.code, row.name);
    }
}

void ClassCompleter::showRecent()
{
    const QStringList texts = RecentSearches::list();
    show(texts, texts, {}, true);
}

void ClassCompleter::show(const QStringList &texts, const QStringList &codes, const QStringList &tables, bool recent)
{
    m_model->setStringList(texts);
    m_codes = codes;
    m_tables = tables;
    m_recent = recent;
    if (texts.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
    // Nothing is chosen until the user moves to an entry.
    m_completer->popup()->setCurrentIndex(QModelIndex());
}

void ClassCompleter::choose(int entry)
{
    m_completer->popup()->hide();
    if (entry < 0 || entry >= m_codes.size())
        return;
    const QString code = m_codes.at(entry);
    if (m_recent) {
        m_box->setText(code);
        return;
    }
    if (code.isEmpty() && m_model->stringList().value(entry) == kAllResults) {
        emit allResultsRequested(m_allResultsText);
        return;
    }
    if (fieldOf(m_field) == Field::Code)
        m_box->setText(code);
    emit classChosen(code, m_tables.value(entry));
}

bool ClassCompleter::eventFilter(QObject *watched, QEvent *event)
{
    // The classes are read when the box gets the focus, so that the first
    // keystroke finds them in memory.
    if (watched == m_box && event->type() == QEvent::FocusIn && fieldOf(m_field) != Field::None) {
        // Never waited for: the box takes keys at once.
        std::optional<Error> failure;
        if (!m_index.ifReady(&failure) && !failure)
            m_index.readAhead();
        if (failure)
            tellIfNews(*failure);
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched == m_box) {
        if (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier) && m_box->text().isEmpty()) {
            showRecent();
            return true;
        }
        return false;
    }
    QAbstractItemView *list = m_completer->popup();
    if (watched != list || !list->isVisible())
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (list->currentIndex().isValid()) {
            choose(list->currentIndex().row());
            return true;
        }
        list->hide(); // and the box takes Enter as always
        return false;
    case Qt::Key_Escape:
        list->hide();
        return true;
    default:
        return false;
    }
}

} // namespace velmora
