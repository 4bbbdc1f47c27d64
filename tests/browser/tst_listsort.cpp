/*
 * Tests ListSort, which orders the cache list by one column. sortedOrder takes a row count, a
 * column, a direction and a callback that fills a Keys object for given row indexes; as the
 * comments here put it, it ranks rows by a summary first and asks for full keys only where
 * summaries tie. Keys can also be filled, sorted or compared pairwise on its own. The tests check
 * each column's order with ties kept in input order in both directions, and that text keys built
 * from UTF-8 bytes, from QStrings or from both order exactly as case-folded QStrings compare.
 */
#include "browser/core/ListSort.h"
#include "common/TestRegistry.h"

#include <QTest>
#include <numeric>

using namespace ListSort;

namespace {

// Sorts rows given as cell texts / row data and returns the cell texts (or
// labels) in the resulting order.
QStringList sortLabels(int column, const QList<QPair<QString, RowData>>& rows, bool ascending)
{
    // As the list sorts: a summary per row first, then the keys of rows
    // whose summaries tie.
    auto keysOf = [&](const std::vector<int>& which, Keys& keys) {
        // Adds one key per requested row, taken from that row's RowData for the column under test.
        for (int i : which)
            keys.add(column, rows[i].second);
    };
    QStringList out;
    // sortedOrder yields row indexes, mapped back to each row's label.
    for (int i : sortedOrder(int(rows.size()), column, ascending, keysOf))
        out << rows[i].first;
    return out;
}

RowData text(const QString& t)
{
    // Only the cell text is set; dates, found state and size keep RowData's defaults.
    RowData r;
    r.cellText = t;
    return r;
}

QDateTime day(int month, int d)
{
    // Fixed year, noon UTC, so rows differ only in month and day.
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
        // foundUndated is found but has no found date; noCreated is not found and has no created
        // date.
        f2.found = f9.found = foundUndated.found = true;
        f2.foundDate = day(5, 2);
        f9.foundDate = day(5, 9);
        // Both found rows share a created date, so only the found date can order them.
        f2.created = f9.created = day(1, 1);
        const QList<QPair<QString, RowData>> rows = {
            {"found 2 May", f2}, {"undated found", foundUndated}, {"created 1 March", c1},
            {"no created", noCreated}, {"found 9 May", f9}, {"created 5 March", c5}};
        // Ascending puts unfound rows first, newest created date first and the one lacking a date
        // after them, then found rows newest found date first and the undated found row last;
        // descending is the exact reverse.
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
        // All 200 rows tie on every key, so the expected order is the input order in both
        // directions.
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
        // Feet rank below miles by length, not by number: 350 ft is under 0.2 mi, which is 1056
        // ft.
        QCOMPARE(sortLabels(Distance, rows, true),
                 QStringList({"20 ft", "350 ft", "0.2 mi", "1.5 mi", "12 mi"}));
        QCOMPARE(sortLabels(Distance, rows, false),
                 QStringList({"12 mi", "1.5 mi", "0.2 mi", "350 ft", "20 ft"}));
        const QList<QPair<QString, RowData>> metric = {
            {"0.5 km", text("0.5 km")}, {"12 m", text("12 m")}, {"3 KM", text("3 KM")}};
        // Metres and kilometres compare the same way and the unit is read case-blind: 12 m < 0.5
        // km (500 m) < 3 KM.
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
        // Size codes 1 to 5 sort by value, and 0 goes after 5 ascending and before it descending.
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
        // Name compares case-blind, so "Alpha" and "alpha" tie and keep input order; GCCode
        // descending keeps that tie's order too.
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
        // A stable sort on the case-folded texts gives the expected order, leaving case pairs such
        // as "z" and "Z" in input order.
        QStringList expected = texts;
        std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
            return a.toCaseFolded() < b.toCaseFolded();
        });
        QCOMPARE(sortLabels(Name, rows, true), expected);
        // Rows and the expected list are both reversed before the descending sort, so ties appear
        // in the reversed input order on both sides.
        std::reverse(rows.begin(), rows.end());
        QStringList descending = texts;
        std::reverse(descending.begin(), descending.end());
        std::stable_sort(descending.begin(), descending.end(), [](const QString& a, const QString& b) {
            return a.toCaseFolded() > b.toCaseFolded();
        });
        QCOMPARE(sortLabels(Name, rows, false), descending);
    }

    // Texts that reach the keys as a listing's UTF-8 bytes, as texts, or
    // both mixed: the order is the one the plain case-folded texts give,
    // ties in the previous order, in both directions and pair by pair.
    void manyRowsOrderAsFoldedTexts()
    {
        // Hundreds of rows, as the list sorts them: a summary of each text
        // first, then the texts of rows whose summaries tie. Names alike in
        // their first characters, in case and past them, and names that
        // differ in the first character's high bits.
        QList<QPair<QString, RowData>> rows;
        QStringList texts;
        for (int i = 0; i < 600; ++i) {
            static const char* const starts[] = {"Forest Trail Bridge #", "4x4 Trail #", " lead #", "~tilde #"};
            // Each row takes one of four starts by i % 4 and a number after it; every third text
            // is upper-cased.
            QString t = QString::fromLatin1(starts[i % 4]) + QString::number((i * 7919) % 613);
            if (i % 3 == 0)
                t = t.toUpper();
            // Every fifth text gets an accented Latin-1 letter inserted at position 5, 6 or 7, so
            // names also differ past their first characters.
            if (i % 5 == 0)
                t.insert(5 + i % 3, QChar(0x00E9 + i % 2));
            rows.append({t, text(t)});
            texts << t;
        }
        for (const bool ascending : {true, false}) {
            QStringList expected = texts;
            // Stable sorts on < 0 and on > 0 keep tied rows in input order in both directions.
            std::stable_sort(expected.begin(), expected.end(), [&](const QString& a, const QString& b) {
                const int c = a.toCaseFolded().compare(b.toCaseFolded());
                return ascending ? c < 0 : c > 0;
            });
            QCOMPARE(sortLabels(Name, rows, ascending), expected);
        }
    }

    void keysFromBytesOrderAsFoldedTexts_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("arrive");  // 0 bytes, 1 texts, 2 every other one as bytes
        const QList<QPair<const char*, QStringList>> sets = {
            {"shared starts past the head",
             {"Valley Creek Hill #10", "valley creek hill #2", "Valley Creek Hill #1", "VALLEY CREEK HILL",
              "Valley Creek Hill #1 ", "valley creek hill", "aaaaaaaaaaaaaaaab", "AAAAAAAAAAAAAAAAa",
              "aaaaaaaaaaaaaaaa"}},
            {"case pairs and the signs between the cases",
             {"Alpha", "alpha", "ALPHA", "a_b", "A_B", "a`b", "a[b", "A^b", "a\\b", "Z", "z", "@", "{"}},
            {"empty cells, blanks and nul characters",
             {"", "abc", "ab", QString::fromUtf8("abc\0", 4), QString::fromUtf8("a\0c", 3), " lead", "\ttab",
              "trail ", "", "ABC"}},
            {"around Latin-1's end",
             {QString::fromUtf8("a\u00FE"), QString::fromUtf8("a\u00FF"), QString::fromUtf8("A\u00DE"),
              QString::fromUtf8("a\u0100"), QString::fromUtf8("a\u0178"), QString::fromUtf8("\u00FFes"),
              QString::fromUtf8("\u0178es"), QString::fromUtf8("aaaaaaaaaaaaaaa\u00FFx"),
              QString::fromUtf8("AAAAAAAAAAAAAAA\u0178w"), QString::fromUtf8("aaaaaaaaaaaaaaa\u00FEz"),
              QString::fromUtf8("aaaaaaa\u00FFaaaaaaaax"), QString::fromUtf8("aaaaaaa\u00FFaaaaaaaaw"), "aaaaaaab",
              QString::fromUtf8("a\u00FFc"), QString::fromUtf8("A\u0178b"), QString::fromUtf8("a\u00FF"),
              QString::fromUtf8("x\u007Fz"), QString::fromUtf8("x\u00E9a"), "x~z", QString::fromUtf8("X\u007Fa")}},
            {"combining marks and accents",
             {QString::fromUtf8("e\u0301te"), QString::fromUtf8("\u00E9te"), QString::fromUtf8("E\u0301TE"),
              QString::fromUtf8("\u00C9TE"), "ete", "Ete", QString::fromUtf8("A\u030A"), QString::fromUtf8("\u00C5"),
              QString::fromUtf8("\u212B"), QString::fromUtf8("\u00E4pfel"), "apfel", "Apfelbaum"}},
            {"past Latin-1 and the basic plane",
             {QString::fromUtf8("\u03A9mega"), QString::fromUtf8("\u03C9mega"), QString::fromUtf8("\u03A3"),
              QString::fromUtf8("\u03C2"), QString::fromUtf8("\u03C3"), QString::fromUtf8("\u6771\u4EAC"),
              QString::fromUtf8("\u6771"), QString::fromUtf8("Stra\u00DFe"), "STRASSE", "strasse",
              QString::fromUtf8("\u0130stanbul"), "istanbul", QString::fromUtf8("\U0001F600"),
              QString::fromUtf8("a\U0001F600"), QString::fromUtf8("a\uFFFD"), QString::fromUtf8("\U00010400x"),
              QString::fromUtf8("\U00010428x"), QString::fromUtf8("\uFB01le"), "file"}},
        };
        // Each set is tried three ways, with keys built from UTF-8 bytes, from QString text, or
        // alternating.
        const char* const ways[] = {"bytes", "texts", "mixed"};
        for (const auto& set : sets)
            for (int way = 0; way < 3; ++way)
                QTest::addRow("%s, %s", set.first, ways[way]) << set.second << way;
    }
    void keysFromBytesOrderAsFoldedTexts()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, arrive);
        // The bytes outlive the keys, as a listing's do.
        std::vector<QByteArray> utf8;
        for (const QString& t : texts)
            utf8.push_back(t.toUtf8());
        // The key as it was: the case-folded QString of every row.
        auto reference = [&](int a, int b) { return texts[a].toCaseFolded().compare(texts[b].toCaseFolded()); };
        for (const int column : {int(Name), int(GCCode)}) {
            for (const bool ascending : {true, false}) {
                auto keysOf = [&](const std::vector<int>& rows, Keys& out) {
                    for (int i : rows) {
                        RowData r;
                        // Way 0 gives every row bytes and way 2 only the even rows; hasBytes marks
                        // the bytes as the cell's content while cellText stays empty.
                        if (arrive == 0 || (arrive == 2 && i % 2 == 0)) {
                            r.cellBytes = utf8[size_t(i)];
                            r.hasBytes = true;
                        } else {
                            r.cellText = texts[i];
                        }
                        out.add(column, r);
                    }
                };
                // All rows go into one Keys object, so every pair can be compared directly.
                std::vector<int> all(size_t(texts.size()));
                std::iota(all.begin(), all.end(), 0);
                Keys keys;
                keysOf(all, keys);
                for (int a = 0; a < texts.size(); ++a)
                    for (int b = 0; b < texts.size(); ++b) {
                        const int want = reference(a, b);
                        // compare must return exactly -1, 0 or 1, the sign of the reference
                        // comparison; the message names the pair that fails.
                        QVERIFY2(keys.compare(size_t(a), size_t(b)) == (want < 0 ? -1 : want > 0 ? 1 : 0),
                                 qPrintable(texts[a] + QStringLiteral(" / ") + texts[b]));
                    }
                std::vector<int> expected(size_t(texts.size()));
                std::iota(expected.begin(), expected.end(), 0);
                // The expected order is a stable sort of the indexes by the reference comparison,
                // so equal folded texts keep input order.
                std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                    return ascending ? reference(a, b) < 0 : reference(a, b) > 0;
                });
                // Keys::sortedOrder sorts on the full keys alone, with no summary step.
                QCOMPARE(keys.sortedOrder(ascending), expected);
                // The same through summaries first, as the list sorts.
                QCOMPARE(sortedOrder(int(texts.size()), column, ascending, keysOf), expected);
            }
        }
    }
};

TV_TEST(ListSortTest)
#include "tst_listsort.moc"
