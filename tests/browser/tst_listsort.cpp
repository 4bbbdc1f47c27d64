#include "browser/core/ListSort.h"
#include "common/TestRegistry.h"

#include <QTest>

using namespace ListSort;

namespace {

// Sorts rows given as cell texts / row data and returns the cell texts (or
// labels) in the resulting order.
QStringList sortLabels(int column, const QList<QPair<QString, RowData>>& rows, bool ascending)
{
    std::vector<Key> keys;
    for (const auto& r : rows)
        keys.push_back(makeKey(column, r.second));
    QStringList out;
    for (int i : sortedOrder(keys, ascending))
        out << rows[i].first;
    return out;
}

RowData text(const QString& t)
{
    RowData r;
    r.cellText = t;
    return r;
}

QDateTime day(int month, int d)
{
    return QDateTime(QDate(2008, month, d), QTime(12, 0), Qt::UTC);
}

}  // namespace

class ListSortTest : public QObject {
    Q_OBJECT
private slots:
    void foundOrder()
    {
        RowData c1, c5, f2, f9, noCreated, foundUndated;
        c1.created = day(3, 1);
        c5.created = day(3, 5);
        f2.found = f9.found = foundUndated.found = true;
        f2.foundDate = day(5, 2);
        f9.foundDate = day(5, 9);
        f2.created = f9.created = day(1, 1);
        const QList<QPair<QString, RowData>> rows = {
            {"found 2 May", f2}, {"undated found", foundUndated}, {"created 1 March", c1},
            {"no created", noCreated}, {"found 9 May", f9}, {"created 5 March", c5}};
        QCOMPARE(sortLabels(Found, rows, true),
                 QStringList({"created 5 March", "created 1 March", "no created", "found 9 May",
                              "found 2 May", "undated found"}));
        QCOMPARE(sortLabels(Found, rows, false),
                 QStringList({"undated found", "found 2 May", "found 9 May", "no created",
                              "created 1 March", "created 5 March"}));
    }

    void undatedRowsKeepEveryRow()
    {
        // Many rows without dates: the sort ends and keeps every row in its
        // previous order.
        QList<QPair<QString, RowData>> rows;
        QStringList labels;
        for (int i = 0; i < 200; ++i) {
            RowData r;
            r.found = true;
            rows.append({QString::number(i), r});
            labels << QString::number(i);
        }
        QCOMPARE(sortLabels(Found, rows, true), labels);
        QCOMPARE(sortLabels(Found, rows, false), labels);
    }

    void distanceOrder()
    {
        const QList<QPair<QString, RowData>> rows = {
            {"0.2 mi", text("0.2 mi")}, {"12 mi", text("12 mi")}, {"350 ft", text("350 ft")},
            {"1.5 mi", text("1.5 mi")}, {"20 ft", text("20 ft")}};
        QCOMPARE(sortLabels(Distance, rows, true),
                 QStringList({"20 ft", "350 ft", "0.2 mi", "1.5 mi", "12 mi"}));
        QCOMPARE(sortLabels(Distance, rows, false),
                 QStringList({"12 mi", "1.5 mi", "0.2 mi", "350 ft", "20 ft"}));
        const QList<QPair<QString, RowData>> metric = {
            {"0.5 km", text("0.5 km")}, {"12 m", text("12 m")}, {"3 KM", text("3 KM")}};
        QCOMPARE(sortLabels(Distance, metric, true), QStringList({"12 m", "0.5 km", "3 KM"}));
    }

    void sizeOrder()
    {
        QList<QPair<QString, RowData>> rows;
        for (int code : {0, 5, 3, 1, 4, 2}) {
            RowData r;
            r.size = code;
            rows.append({QString::number(code), r});
        }
        QCOMPARE(sortLabels(Size, rows, true), QStringList({"1", "2", "3", "4", "5", "0"}));
        QCOMPARE(sortLabels(Size, rows, false), QStringList({"0", "5", "4", "3", "2", "1"}));
    }

    void ratingOrder_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("difficulty") << int(Difficulty);
        QTest::newRow("terrain") << int(Terrain);
    }
    void ratingOrder()
    {
        QFETCH(int, column);
        const QList<QPair<QString, RowData>> rows = {
            {"2", text("2")}, {"1.5", text("1.5")}, {"10", text("10")}, {"1", text("1")},
            {"2 again", text("2")}};
        // Numbers, not texts ("10" last); equal values keep their order.
        QCOMPARE(sortLabels(column, rows, true), QStringList({"1", "1.5", "2", "2 again", "10"}));
    }

    void textColumns()
    {
        const QList<QPair<QString, RowData>> rows = {
            {"b", text("bravo")}, {"A", text("Alpha")}, {"a", text("alpha")}, {"C", text("Charlie")}};
        QCOMPARE(sortLabels(Name, rows, true), QStringList({"A", "a", "b", "C"}));
        QCOMPARE(sortLabels(GCCode, rows, false), QStringList({"C", "b", "A", "a"}));
    }

    void textOrderIsTheFoldedTextsOrder()
    {
        // Long shared starts, accents, letters past Latin-1, case pairs:
        // the same order as a plain comparison of the case-folded texts.
        const QStringList texts = {
            "Forest Trail Bridge #10", "forest trail bridge #2", "Forest Trail Bridge #1", "Forest Trail Bridgf",
            "Äpfel", "apfel", "Apfelbaum", "ÿes", "Ÿes", "Ā", "ā", "þ", "Þorn", "東京", "東", "z", "Z", "",
            "Straße", "STRASSE", "a\u00FE", "a\u00FF", "a\u0100", "😀", "Forest Trail Bridge #1 ", "aaaaaaaaaaaaaaaab",
            "AAAAAAAAAAAAAAAAa"};
        QList<QPair<QString, RowData>> rows;
        for (const QString& t : texts)
            rows.append({t, text(t)});
        QStringList expected = texts;
        std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.toCaseFolded() < b.toCaseFolded();
        });
        QCOMPARE(sortLabels(Name, rows, true), expected);
        std::reverse(rows.begin(), rows.end());
        QStringList descending = texts;
        std::reverse(descending.begin(), descending.end());
        std::stable_sort(descending.begin(), descending.end(), [](const QString& a, const QString& b) {
            return a.toCaseFolded() > b.toCaseFolded();
        });
        QCOMPARE(sortLabels(Name, rows, false), descending);
    }
};

TV_TEST(ListSortTest)
#include "tst_listsort.moc"
