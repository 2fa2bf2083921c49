// The class table model: its columns and headers, what its cells and roles
// carry, and its resets, each model checked against the item model's rules.
#include "clc/classtablemodel.h"
#include "modelcheck.h"

#include <QSignalSpy>
#include <QtTest>

using namespace velmora;

using velmora::ClassRow;
using velmora::ClassRows;
using velmora::ClassTableModel;

// Registering the layout enum as a metatype lets QTest::addColumn and QFETCH carry it as a data
// column; the data-driven slots below would not compile without it.
Q_DECLARE_METATYPE(ClassTableModel::Layout)

namespace {

// Only code, name, level and status are set here; every other member, such as table, keeps its
// default value. The comparisons with family().at(n) and ClassRow() depend on that.
ClassRow classRow(const QString &code, const QString &name, int level, int status)
{
    ClassRow row;
    row.code = code;
    row.name = name;
    row.level = level;
    row.status = status;
    return row;
}

// Row 0 is the level-3 head and rows 1 and 2 are its level-4 children. Row 2 has status 0, which
// the role tests read back. The Family layout is expected to highlight row 0 only.
ClassRows family()
{
    const ClassRow head = classRow(QStringLiteral("TP3"), QStringLiteral("计算技术"), 3, 1);
    const ClassRow first = classRow(QStringLiteral("TP31"), QStringLiteral("软件"), 4, 1);
    const ClassRow unused = classRow(QStringLiteral("TP32"), QStringLiteral("一般计算器"), 4, 0);
    return {head, first, unused};
}

} // namespace

class TestClassTableModel : public QObject
{
    Q_OBJECT
private slots:
    void columnsAndHeaders_data();
    void columnsAndHeaders();
    void cellsShowCodeNameLevelOnly_data();
    void cellsShowCodeNameLevelOnly();
    void rolesCarryWhatCellsDoNot();
    void hitsOfAuxiliaryTablesNameTheirTable();
    void setClassesIsOneReset();
    void classAtOutOfRange();
    void hiddenColumnsComeBackWithClasses();
};

// Family has four headers and Hits drops the last one. The leading blanks are part of the expected
// text and are compared exactly, so changing the padding in the model breaks this row.
void TestClassTableModel::columnsAndHeaders_data()
{
    QTest::addColumn<ClassTableModel::Layout>("layout");
    QTest::addColumn<QStringList>("headers");
    QTest::newRow("family") << ClassTableModel::Layout::Family
                            << QStringList{" 分类号", "                   分类名称", "级别", "编号"};
    QTest::newRow("hits") << ClassTableModel::Layout::Hits
                          << QStringList{" 分类号", "                   分类名称", "级别"};
}

void TestClassTableModel::columnsAndHeaders()
{
    QFETCH(ClassTableModel::Layout, layout);
    QFETCH(QStringList, headers);

    ClassTableModel model(layout);
    modelcheck::watch(&model);
    // The columns stand before any class is set.
    QCOMPARE(model.columnCount(), int(headers.size()));
    QCOMPARE(model.rowCount(), 0);
    QStringList shown;
    for (int c = 0; c < model.columnCount(); ++c)
        shown << model.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, headers);
    // Only horizontal headers carry text; a vertical section gives an invalid QVariant.
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    // A section equal to headers.size() is one past the last column (4 for Family), and it must
    // also give an invalid QVariant rather than repeat a header.
    QVERIFY(!model.headerData(int(headers.size()), Qt::Horizontal).isValid());
}

void TestClassTableModel::cellsShowCodeNameLevelOnly_data()
{
    QTest::addColumn<ClassTableModel::Layout>("layout");
    QTest::addColumn<bool>("levelCentred");
    QTest::addColumn<QList<bool>>("highlighted");
    // Only Family centres the level column, and only its first row, TP3 (the head), reads true for
    // HighlightRole. Hits highlights no row at all.
    QTest::newRow("family") << ClassTableModel::Layout::Family << true << QList<bool>{true, false, false};
    QTest::newRow("hits") << ClassTableModel::Layout::Hits << false << QList<bool>{false, false, false};
}

void TestClassTableModel::cellsShowCodeNameLevelOnly()
{
    QFETCH(ClassTableModel::Layout, layout);
    QFETCH(bool, levelCentred);
    QFETCH(QList<bool>, highlighted);

    ClassTableModel model(layout);
    modelcheck::watch(&model);
    // The table key "ff2" is passed to setClasses, yet the cell texts checked next must not
    // contain it.
    model.setClasses(family(), QStringLiteral("ff2"));
    QCOMPARE(model.rowCount(), 3);
    QStringList row2;
    for (int c = 0; c < model.columnCount(); ++c)
        row2 << model.index(2, c).data().toString();
    // Row 2 shows code, name and level as text. Its status 0 and table key appear in no column.
    QStringList expected{"TP32", "一般计算器", "4"};
    if (layout == ClassTableModel::Layout::Family)
        expected << QString(); // the number column stays empty
    QCOMPARE(row2, expected);

    // TextAlignmentRole comes back as a QVariant holding the flags, so both sides are compared as
    // ints.
    const int centred = int(Qt::AlignCenter);
    // For Hits the test only proves the level column is not AlignCenter; it does not say which
    // alignment it has.
    QCOMPARE(model.index(0, ClassTableModel::Level).data(Qt::TextAlignmentRole).toInt() == centred, levelCentred);
    QCOMPARE(model.index(0, ClassTableModel::Code).data(Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignLeft | Qt::AlignVCenter));

    // The head of a family is marked on every cell of its row, and only there;
    // no cell carries a colour of its own.
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c) {
            // HighlightRole is the same on every column of a row, so a view can mark the whole row
            // from any cell.
            QCOMPARE(model.index(r, c).data(ClassTableModel::HighlightRole).toBool(), highlighted.at(r));
            QVERIFY(!model.index(r, c).data(Qt::BackgroundRole).isValid());
        }
}

// Four rows share code "1". Three of them carry the auxiliary table keys ff2, ff6 and ff7, and the
// last carries an empty key, meaning the main table.
void TestClassTableModel::hitsOfAuxiliaryTablesNameTheirTable()
{
    // Three classes coded 1 from three tables, and one of the main table.
    ClassRows hits;
    for (const char *table : {"ff2", "ff6", "ff7", ""}) {
        ClassRow hit = classRow(QStringLiteral("1"), QStringLiteral("类"), 1, 1);
        hit.table = QString::fromLatin1(table);
        hits << hit;
    }
    ClassTableModel model(ClassTableModel::Layout::Hits);
    modelcheck::watch(&model);
    // No table key is passed here, so TableRole and tableAt(r) come from each row's own table
    // field.
    model.setClasses(hits);
    QStringList codes, names, tables;
    for (int r = 0; r < model.rowCount(); ++r) {
        codes << model.index(r, ClassTableModel::Code).data().toString();
        names << model.index(r, ClassTableModel::Name).data().toString();
        // Joining TableRole and tableAt(r) with '|' checks that both agree in one comparison. For
        // example, row 3 gives "|" because both are empty.
        tables << model.index(r, ClassTableModel::Code).data(ClassTableModel::TableRole).toString() + '|'
                      + model.tableAt(r);
    }
    QCOMPARE(codes, QStringList(4, QStringLiteral("1")));
    // In the Name column, an auxiliary hit has its table's title appended after " — ". A
    // main-table hit (empty key) keeps its plain name.
    QCOMPARE(names, (QStringList{"类 — 二、世界地区表", "类 — 六、世界种族与民族表", "类 — 七、中国民族表", "类"}));
    QCOMPARE(tables, (QStringList{"ff2|ff2", "ff6|ff6", "ff7|ff7", "|"}));
    // The class itself keeps its name.
    QCOMPARE(model.classAt(0).name, QStringLiteral("类"));
}

// Level, status and table key reach a view only through custom roles. A key given to setClasses is
// reported as the TableRole of every row, whatever the rows' own table fields hold.
void TestClassTableModel::rolesCarryWhatCellsDoNot()
{
    ClassTableModel model(ClassTableModel::Layout::Family);
    modelcheck::watch(&model);
    model.setClasses(family(), QStringLiteral("ff2"));
    const QModelIndex unused = model.index(2, ClassTableModel::Name);
    QCOMPARE(unused.data(ClassTableModel::LevelRole).toInt(), 4);
    QCOMPARE(unused.data(ClassTableModel::StatusRole).toInt(), 0);
    QCOMPARE(model.index(1, 0).data(ClassTableModel::StatusRole).toInt(), 1);
    QCOMPARE(unused.data(ClassTableModel::TableRole).toString(), QStringLiteral("ff2"));
    // Neither the table nor the status shows in any text.
    for (int c = 0; c < model.columnCount(); ++c) {
        QVERIFY(!model.index(2, c).data().toString().contains(QLatin1String("ff")));
        // The level column shows "4", so this check fails only if the status 0 were written into
        // some cell.
        QVERIFY(model.index(2, c).data().toString() != QLatin1String("0"));
    }

    // A second call without a key replaces "ff2" with an empty key for all rows, including row 0.
    model.setClasses(family());
    QCOMPARE(unused.data(ClassTableModel::TableRole).toString(), QString());
    QCOMPARE(model.index(0, 0).data(ClassTableModel::TableRole).toString(), QString());
}

void TestClassTableModel::setClassesIsOneReset()
{
    ClassTableModel model(ClassTableModel::Layout::Family);
    modelcheck::watch(&model);
    // Spies on reset, dataChanged and rowsInserted together prove that filling and clearing use
    // resets only, never row-wise or cell-wise signals.
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.setClasses(family(), QStringLiteral("ff1"));
    QCOMPARE(aboutToReset.count(), 1);
    QCOMPARE(reset.count(), 1);
    model.clear();
    QCOMPARE(reset.count(), 2);
    QCOMPARE(model.rowCount(), 0);
    // clear() empties rows and tableKey but keeps the layout's four columns. Hiding columns goes
    // through setColumnsShown instead.
    QCOMPARE(model.columnCount(), 4); // clearing keeps the columns
    QCOMPARE(model.tableKey(), QString());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(inserted.count(), 0);
}

void TestClassTableModel::classAtOutOfRange()
{
    ClassTableModel model(ClassTableModel::Layout::Hits);
    modelcheck::watch(&model);
    model.setClasses(family(), QStringLiteral("ff3"));
    // classAt returns the stored ClassRow by value. It is compared with a freshly built family()
    // row, so equality rests on member values, not identity.
    QCOMPARE(model.classAt(1), family().at(1));
    QCOMPARE(model.classAt(model.index(2, ClassTableModel::Level)), family().at(2));
    QCOMPARE(model.tableKey(), QStringLiteral("ff3"));
    // Row -1 and row 3 (rowCount is 3) both fall outside the rows and yield a default ClassRow, as
    // does an invalid index.
    for (int row : {-1, 3})
        QCOMPARE(model.classAt(row), ClassRow());
    QCOMPARE(model.classAt(QModelIndex()), ClassRow());
    // An index of another model names no class of this one.
    ClassTableModel other(ClassTableModel::Layout::Hits);
    other.setClasses(family());
    // Row 0 is valid in the other model, yet classAt refuses it, so classAt checks which model the
    // index belongs to, not just its row.
    QCOMPARE(model.classAt(other.index(0, 0)).code, QString());
}

void TestClassTableModel::hiddenColumnsComeBackWithClasses()
{
    ClassTableModel model(ClassTableModel::Layout::Family);
    modelcheck::watch(&model);
    model.setClasses(family());
    // The spy starts after setClasses, so it counts only the resets caused by setColumnsShown.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setColumnsShown(false);
    QCOMPARE(reset.count(), 1);
    // Hiding the columns also drops the rows, so the view is left with zero columns and zero rows.
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.headerData(0, Qt::Horizontal).isValid());
    // A call that does not change the shown state emits no reset, so the count stays at 1.
    model.setColumnsShown(false); // nothing left to change
    QCOMPARE(reset.count(), 1);

    model.setColumnsShown(true);
    QCOMPARE(model.columnCount(), 4);
    // Showing the columns again brings back the four columns but not the three rows dropped when
    // they were hidden.
    QCOMPARE(model.rowCount(), 0);

    model.setColumnsShown(false);
    // setClasses on a model with hidden columns shows them again, so new classes are never loaded
    // into a model with no columns.
    model.setClasses(family());
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.rowCount(), 3);
}

QTEST_MAIN(TestClassTableModel)
#include "test_classtablemodel.moc"
