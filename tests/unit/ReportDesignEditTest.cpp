/*
 * Tests ReportDesignDocument, the editable model of a report design. It holds bands of named
 * elements, groups with header and footer bands, an optional sub-detail, a page setup and a title.
 * Each edit is recorded as one undo step, and a modified flag follows the last save. The helpers
 * find bands by kind and elements by name, and richDocument builds the shared starting template
 * that the tests edit and compare by definition or by saved bytes. The last test checks
 * camposDeFuentes and tipoDeColumna, which give each source's columns a type taken from
 * SchemaCatalog or from the rows.
 */
#include "core/data/SchemaCatalog.h"
#include "core/reports/ReportCampos.h"
#include "core/reports/ReportDesignDocument.h"
#include "core/reports/ReportFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace krv3;

namespace {

// Returns the first band of that kind, or -1. The group is compared only for group header and
// footer bands, so the default 0 picks the outermost group.
int bandOf(const ReportDesignDocument& d, ReportBandKind kind, int group = 0) {
    for (int i = 0; i < d.bandCount(); ++i)
        if (d.band(i).kind == kind && (d.band(i).group == group || (kind != ReportBandKind::GroupHeader &&
                                                                    kind != ReportBandKind::GroupFooter)))
            return i;
    return -1;
}

// An unreadable file gives an empty array, which the non-empty check after saving catches.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Where an element named so is, invalid when none is.
DesignRef find(const ReportDesignDocument& d, const QString& name) {
    // Scans bands in index order and returns the first exact, case-sensitive match.
    for (int b = 0; b < d.bandCount(); ++b)
        for (int i = 0; i < int(d.band(b).elements.size()); ++i)
            if (d.band(b).elements[size_t(i)].name == name) return {b, i};
    return {};
}

// The template with two groups, a sub-detail and a few named elements in the detail band.
ReportDesignDocument richDocument() {
    // A new document already has a Detail band, as the lookup right after shows.
    ReportDesignDocument d;
    // Two groups, at indexes 0 and 1, and each gets its own header and footer bands.
    d.addGroup(QStringLiteral("TipoProducto"));
    d.addGroup(QStringLiteral("Unidad"));
    const int detail = bandOf(d, ReportBandKind::Detail);
    d.setBandHeight(detail, 20);
    // A new element is 30 x 5. B is widened by 10 to 40 x 5, the size the align test assumes.
    const DesignRef a = d.addElement(detail, ReportElementKind::Label, {10, 2});
    const DesignRef b = d.addElement(detail, ReportElementKind::Field, {50, 8});
    d.resizeElement(b, 10, 0);
    // element() gives read access only, so a rename copies the element, edits it and writes it
    // back with setElement.
    ReportElement e = *d.element(a);
    e.name = QStringLiteral("A");
    d.setElement(a, e);
    e = *d.element(b);
    e.name = QStringLiteral("B");
    d.setElement(b, e);
    // G1 goes into the header of the inner group, index 1, which the group tests move and remove.
    const int gh = bandOf(d, ReportBandKind::GroupHeader, 1);
    const DesignRef g = d.addElement(gh, ReportElementKind::Label, {0, 0});
    e = *d.element(g);
    e.name = QStringLiteral("G1");
    d.setElement(g, e);
    return d;
}

} // namespace

// Each operation, undone, gives back the saved file byte for byte; redone, the file it made.
TEST(ReportDesignUndoTest, EveryOperationUndoesToTheSavedFileAndRedoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.filePath(QStringLiteral("BASE.QR2"));
    {
        ReportDesignDocument d = richDocument();
        ASSERT_TRUE(d.save(base).ok);
    }
    const QByteArray baseBytes = bytesOf(base);
    ASSERT_FALSE(baseBytes.isEmpty());

    using Op = std::function<void(ReportDesignDocument&)>;
    // Band indexes are looked up in each loaded copy instead of being fixed once.
    const auto detail = [](const ReportDesignDocument& d) { return bandOf(d, ReportBandKind::Detail); };
    const struct {
        const char* name;
        Op op;
    } ops[] = {
        {"add", [&](ReportDesignDocument& d) { d.addElement(detail(d), ReportElementKind::Box, {5, 5}); }},
        {"remove", [](ReportDesignDocument& d) { d.removeElement(find(d, QStringLiteral("A"))); }},
        {"move", [](ReportDesignDocument& d) { d.moveElement(find(d, QStringLiteral("A")), 3, 1); }},
        {"resize", [](ReportDesignDocument& d) { d.resizeElement(find(d, QStringLiteral("A")), 5, 2); }},
        {"geometry", [](ReportDesignDocument& d) { d.setGeometry(find(d, QStringLiteral("B")), {1, 1, 12, 4}); }},
        {"element",
         [](ReportDesignDocument& d) {
             ReportElement e = *d.element(find(d, QStringLiteral("A")));
             e.text = QStringLiteral("Otro");
             e.canGrow = true;
             e.visibleIf = QStringLiteral("Costo <> 0");
             d.setElement(find(d, QStringLiteral("A")), e);
         }},
        {"band height", [&](ReportDesignDocument& d) { d.setBandHeight(detail(d), 30); }},
        {"band visible", [&](ReportDesignDocument& d) { d.setBandVisibleIf(detail(d), QStringLiteral("Costo > 0")); }},
        {"new band", [](ReportDesignDocument& d) { d.ensureBand(ReportBandKind::Summary); }},
        {"page",
         [](ReportDesignDocument& d) {
             ReportPageSetup p = d.definition().page;
             p.orientation = ReportOrientation::Landscape;
             p.marginLeft = 25;
             d.setPageSetup(p);
         }},
        {"title", [](ReportDesignDocument& d) { d.setTitle(QStringLiteral("Otro título")); }},
        {"source", [](ReportDesignDocument& d) { d.setSource(QStringLiteral("taProd")); }},
        {"group column", [](ReportDesignDocument& d) { d.setGroupColumn(QStringLiteral("Modelo")); }},
        {"no grouping", [](ReportDesignDocument& d) { d.setGroupColumn(QString()); }},
        {"add group", [](ReportDesignDocument& d) { d.addGroup(QStringLiteral("Moneda")); }},
        {"remove group", [](ReportDesignDocument& d) { d.removeGroup(0); }},
        {"move group", [](ReportDesignDocument& d) { d.moveGroup(1, true); }},
        {"group column at", [](ReportDesignDocument& d) { d.setGroupColumnAt(1, QStringLiteral("Moneda")); }},
        {"sub-detail",
         [](ReportDesignDocument& d) {
             d.setSubDetail({QStringLiteral("taDet"), {QStringLiteral("Codigo")}, {QStringLiteral("Producto")}});
         }},
        {"paste",
         [&](ReportDesignDocument& d) {
             d.paste(detail(d), d.copyElements({find(d, QStringLiteral("A")), find(d, QStringLiteral("B"))}), {2, 2});
         }},
        {"duplicate", [](ReportDesignDocument& d) { d.duplicate({find(d, QStringLiteral("A"))}, {1, 1}); }},
        {"align",
         [](ReportDesignDocument& d) {
             d.align({find(d, QStringLiteral("A")), find(d, QStringLiteral("B"))}, ReportDesignDocument::Align::Bottom);
         }},
        {"same size",
         [](ReportDesignDocument& d) { d.sameSize({find(d, QStringLiteral("B")), find(d, QStringLiteral("A"))}, true, true); }},
        {"remove several",
         [](ReportDesignDocument& d) { d.removeElements({find(d, QStringLiteral("A")), find(d, QStringLiteral("G1"))}); }},
        {"move several",
         [](ReportDesignDocument& d) { d.moveElements({find(d, QStringLiteral("A")), find(d, QStringLiteral("B"))}, 2, 2); }},
        {"field",
         [&](ReportDesignDocument& d) {
             d.addField(detail(d), {100, 1}, QStringLiteral("quProdG"), QStringLiteral("Costo"), ColumnType::Money);
         }},
    };
    for (const auto& c : ops) {
        SCOPED_TRACE(c.name);
        // A freshly loaded document has no history, so the single step checked below comes from
        // the operation alone.
        ReportDesignDocument d;
        ASSERT_TRUE(d.load(base).ok);
        EXPECT_FALSE(d.canUndo());
        c.op(d);
        // An edit that changes nothing records no step, so this also proves that each operation
        // really changed the document.
        ASSERT_TRUE(d.canUndo()) << "the operation changed nothing";
        EXPECT_TRUE(d.modified());
        // The changed definition is kept so that redo can be compared to it exactly.
        const ReportDefinition changed = d.definition();
        const QString after = dir.filePath(QStringLiteral("AFTER.QR2"));
        ASSERT_TRUE(saveReport(changed, after).ok);
        const QByteArray afterBytes = bytesOf(after);
        ASSERT_NE(afterBytes, baseBytes);

        ASSERT_TRUE(d.undo());
        // Multi-element operations such as paste, align and remove several still count as one
        // step.
        EXPECT_FALSE(d.canUndo()) << "one operation, one step";
        // Undoing back to the state that was loaded clears the modified flag.
        EXPECT_FALSE(d.modified());
        const QString undone = dir.filePath(QStringLiteral("UNDONE.QR2"));
        ASSERT_TRUE(saveReport(d.definition(), undone).ok);
        // Undo must restore the file byte for byte, including the order of bands, elements and
        // groups.
        EXPECT_EQ(bytesOf(undone), baseBytes);

        ASSERT_TRUE(d.redo());
        EXPECT_EQ(d.definition(), changed);
        EXPECT_TRUE(d.modified());
        const QString redone = dir.filePath(QStringLiteral("REDONE.QR2"));
        ASSERT_TRUE(saveReport(d.definition(), redone).ok);
        EXPECT_EQ(bytesOf(redone), afterBytes);
        // After redoing the only step, nothing is left to redo.
        EXPECT_FALSE(d.canRedo());
    }
}

TEST(ReportDesignUndoTest, ADragIsOneStepAndANewChangeDropsTheRedo) {
    ReportDesignDocument d = richDocument();
    // The edits richDocument made are forgotten, so start is the base state with an empty history.
    d.setModified(false);
    d.clearHistory();
    const ReportDefinition start = d.definition();
    const DesignRef a = find(d, QStringLiteral("A"));
    // beginChange and endChange make the five geometry updates one step, and the final x is 10 + 5
    // = 15.
    d.beginChange();
    for (int i = 1; i <= 5; ++i)
        d.setGeometry(a, QRectF(10 + i, 2, 30, 5));
    d.endChange();
    EXPECT_DOUBLE_EQ(d.element(a)->x, 15);
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(d.definition(), start);
    EXPECT_FALSE(d.canUndo());
    // Undo with no history returns false and changes nothing.
    EXPECT_FALSE(d.undo());

    ASSERT_TRUE(d.redo());
    ASSERT_TRUE(d.undo());
    // A new edit after an undo discards the redo that was waiting.
    d.setTitle(QStringLiteral("Nuevo"));
    EXPECT_FALSE(d.canRedo());
    // A change that changes nothing leaves no step behind.
    d.setTitle(QStringLiteral("Nuevo"));
    d.moveElement(a, 0, 0);
    // Only the first "Nuevo" title left a step, so a single undo empties the history and restores
    // start.
    ASSERT_TRUE(d.undo());
    EXPECT_FALSE(d.canUndo());
    EXPECT_EQ(d.definition(), start);
}

TEST(ReportDesignUndoTest, UndoAfterSavingMarksTheDocumentModified) {
    QTemporaryDir dir;
    ReportDesignDocument d = richDocument();
    d.setTitle(QStringLiteral("Uno"));
    ASSERT_TRUE(d.save(dir.filePath(QStringLiteral("X.QR2"))).ok);
    EXPECT_FALSE(d.modified());
    // The save cleared modified, so undoing past the saved state marks the document modified
    // again, and redo back to it clears the flag.
    ASSERT_TRUE(d.undo());
    EXPECT_TRUE(d.modified());
    ASSERT_TRUE(d.redo());
    EXPECT_FALSE(d.modified());
}

TEST(ReportDesignEditTest, AlignAndSameSizeLineUpOnTheOutermostEdge) {
    const struct {
        ReportDesignDocument::Align how;
        double ax, ay, bx, by; // A at 10,2 30x5; B at 50,8 40x5
    } cases[] = {
        {ReportDesignDocument::Align::Left, 10, 2, 10, 8},
        {ReportDesignDocument::Align::Right, 60, 2, 50, 8},
        {ReportDesignDocument::Align::Top, 10, 2, 50, 2},
        {ReportDesignDocument::Align::Bottom, 10, 8, 50, 8},
    };
    // With A at 10,2 30x5 and B at 50,8 40x5: Left takes the smallest x, 10, and Top the smallest
    // y, 2. Right uses the right edges 40 and 90, moving A to 90 - 30 = 60. Bottom uses the
    // bottoms 7 and 13, moving A to 13 - 5 = 8.
    for (const auto& c : cases) {
        ReportDesignDocument d = richDocument();
        const DesignRef a = find(d, QStringLiteral("A")), b = find(d, QStringLiteral("B"));
        ASSERT_DOUBLE_EQ(d.element(b)->width, 40);
        EXPECT_TRUE(d.align({a, b}, c.how));
        EXPECT_DOUBLE_EQ(d.element(a)->x, c.ax);
        EXPECT_DOUBLE_EQ(d.element(a)->y, c.ay);
        EXPECT_DOUBLE_EQ(d.element(b)->x, c.bx);
        EXPECT_DOUBLE_EQ(d.element(b)->y, c.by);
    }
    ReportDesignDocument d = richDocument();
    const DesignRef a = find(d, QStringLiteral("A")), b = find(d, QStringLiteral("B"));
    // align returns false when given fewer than two elements.
    EXPECT_FALSE(d.align({a}, ReportDesignDocument::Align::Left)); // one alone has nothing to line up with
    // sameSize copies from the first reference, B, to the rest. Width only makes A 40 wide and
    // leaves its height at 5, and the second call copies only the height, 9.
    EXPECT_TRUE(d.sameSize({b, a}, true, false));
    EXPECT_DOUBLE_EQ(d.element(a)->width, 40);
    EXPECT_DOUBLE_EQ(d.element(a)->height, 5);
    ReportElement tall = *d.element(b);
    tall.height = 9;
    d.setElement(b, tall);
    EXPECT_TRUE(d.sameSize({b, a}, false, true));
    EXPECT_DOUBLE_EQ(d.element(a)->height, 9);
    EXPECT_DOUBLE_EQ(d.element(a)->width, 40);
}

TEST(ReportDesignEditTest, PastedAndDuplicatedElementsGetNamesOfTheirOwn) {
    ReportDesignDocument d = richDocument();
    const DesignRef a = find(d, QStringLiteral("A")), b = find(d, QStringLiteral("B"));
    // copyElements returns detached copies, so pasting them twice into the Title band adds four
    // new elements.
    const std::vector<ReportElement> copied = d.copyElements({a, b});
    ASSERT_EQ(copied.size(), 2u);
    const int title = bandOf(d, ReportBandKind::Title);
    // The paste offset is added to each element's own position: A's x of 10 becomes 11 with offset
    // {1, 1}.
    std::vector<DesignRef> pasted = d.paste(title, copied, {0, 0});
    const std::vector<DesignRef> again = d.paste(title, copied, {1, 1});
    pasted.insert(pasted.end(), again.begin(), again.end());
    // duplicate stays in A's band, and offset {2, 2} moves it from 10,2 to 12,4.
    const std::vector<DesignRef> dup = d.duplicate({a}, {2, 2});
    ASSERT_EQ(pasted.size(), 4u);
    ASSERT_EQ(dup.size(), 1u);
    EXPECT_EQ(dup[0].band, a.band);
    QSet<QString> names;
    int count = 0;
    for (int band = 0; band < d.bandCount(); ++band)
        for (const ReportElement& e : d.band(band).elements) {
            // Names are lower-cased before counting, so two names that differ only in case would
            // count as one and fail the test.
            names.insert(e.name.toLower());
            ++count;
        }
    EXPECT_EQ(names.size(), count) << "every name in the report is unique";
    EXPECT_EQ(d.element(pasted[0])->kind, ReportElementKind::Label);
    EXPECT_EQ(d.element(pasted[1])->kind, ReportElementKind::Field);
    EXPECT_DOUBLE_EQ(d.element(pasted[2])->x, 11);
    EXPECT_DOUBLE_EQ(d.element(dup[0])->x, 12);
    EXPECT_DOUBLE_EQ(d.element(dup[0])->y, 4);
    // A copy keeps everything but its name.
    ReportElement copy = *d.element(pasted[1]);
    copy.name = copied[1].name;
    EXPECT_EQ(copy, copied[1]);
}

TEST(ReportDesignEditTest, RemovingSeveralTakesExactlyThose) {
    ReportDesignDocument d = richDocument();
    const int detail = bandOf(d, ReportBandKind::Detail);
    // C is a line in the detail band, which gives the removal a third element there.
    const DesignRef c = d.addElement(detail, ReportElementKind::Line, {0, 15});
    ReportElement e = *d.element(c);
    e.name = QStringLiteral("C");
    d.setElement(c, e);
    // Given front to back, and one twice: positions must not shift under the removal.
    EXPECT_TRUE(d.removeElements({find(d, QStringLiteral("A")), find(d, QStringLiteral("C")),
                                  find(d, QStringLiteral("A")), find(d, QStringLiteral("G1"))}));
    // Only A, C and G1 are gone after the removal, and B still stands.
    EXPECT_FALSE(find(d, QStringLiteral("A")).valid());
    EXPECT_FALSE(find(d, QStringLiteral("C")).valid());
    EXPECT_FALSE(find(d, QStringLiteral("G1")).valid());
    EXPECT_TRUE(find(d, QStringLiteral("B")).valid());
}

TEST(ReportDesignEditTest, SnapToTheGrid) {
    // snap rounds to the nearest multiple of the step. 12.3 / 2.5 = 4.92 rounds to 5, giving 12.5,
    // and 11.2 / 2.5 = 4.48 rounds to 4, giving 10. A step of 0 leaves the value as it is.
    EXPECT_DOUBLE_EQ(ReportDesignDocument::snap(12.3, 1), 12);
    EXPECT_DOUBLE_EQ(ReportDesignDocument::snap(12.6, 1), 13);
    EXPECT_DOUBLE_EQ(ReportDesignDocument::snap(12.3, 2.5), 12.5);
    EXPECT_DOUBLE_EQ(ReportDesignDocument::snap(11.2, 2.5), 10);
    EXPECT_DOUBLE_EQ(ReportDesignDocument::snap(12.34, 0), 12.34);
}

TEST(ReportDesignEditTest, AFieldFromTheListGetsTheMaskOfItsType) {
    const struct {
        ColumnType type;
        const char* mask;
    } cases[] = {
        {ColumnType::Money, "#,##0.00"}, {ColumnType::Real, "#,##0.00"},  {ColumnType::Integer, "0"},
        {ColumnType::SmallInt, "0"},     {ColumnType::Date, "dd/MM/yyyy"}, {ColumnType::Text, ""},
        {ColumnType::Time, "HH:mm"},
    };
    // Money and Real share one mask, the two integer kinds use "0", and Text gets no mask.
    for (const auto& c : cases) {
        ReportDesignDocument d;
        const int detail = bandOf(d, ReportBandKind::Detail);
        const DesignRef f = d.addField(detail, {20, 0}, QStringLiteral("quProdG"), QStringLiteral("Costo"), c.type);
        ASSERT_TRUE(f.valid());
        const ReportElement* e = d.element(f);
        EXPECT_EQ(e->kind, ReportElementKind::Field);
        EXPECT_EQ(e->source, QStringLiteral("quProdG"));
        EXPECT_EQ(e->column, QStringLiteral("Costo"));
        EXPECT_EQ(e->mask, QString::fromLatin1(c.mask)) << int(c.type);
        EXPECT_DOUBLE_EQ(e->x, 20);
    }
}

TEST(ReportDesignEditTest, GroupsKeepTheirBandsWhenRemovedOrReordered) {
    ReportDesignDocument d = richDocument();
    // G0 marks group 0's header, so both groups' bands can be followed through the moves.
    const int gh0 = bandOf(d, ReportBandKind::GroupHeader, 0);
    const DesignRef g0 = d.addElement(gh0, ReportElementKind::Label, {0, 0});
    ReportElement e = *d.element(g0);
    e.name = QStringLiteral("G0");
    d.setElement(g0, e);

    // Moving group 1 up swaps the group columns, and the bands travel with their groups, so G1's
    // band becomes group 0 and G0's becomes group 1.
    ASSERT_TRUE(d.moveGroup(1, true));
    ASSERT_EQ(d.definition().groups.size(), 2u);
    EXPECT_EQ(d.definition().groups[0].column, QStringLiteral("Unidad"));
    EXPECT_EQ(d.band(find(d, QStringLiteral("G1")).band).group, 0);
    EXPECT_EQ(d.band(find(d, QStringLiteral("G0")).band).group, 1);
    // The first group cannot move up and the last cannot move down, and both calls return false.
    EXPECT_FALSE(d.moveGroup(0, true));
    EXPECT_FALSE(d.moveGroup(1, false));
    // The canvas stacks the outer group's header first.
    const std::vector<int> order = d.bandOrder();
    const auto pos = [&](int band) { return std::find(order.begin(), order.end(), band) - order.begin(); };
    EXPECT_LT(pos(find(d, QStringLiteral("G1")).band), pos(find(d, QStringLiteral("G0")).band));

    // Removing group 0, now Unidad, deletes its bands and G1 with them. TipoProducto and its bands
    // are renumbered to group 0.
    ASSERT_TRUE(d.removeGroup(0));
    ASSERT_EQ(d.definition().groups.size(), 1u);
    EXPECT_EQ(d.definition().groups[0].column, QStringLiteral("TipoProducto"));
    EXPECT_FALSE(find(d, QStringLiteral("G1")).valid());
    EXPECT_EQ(d.band(find(d, QStringLiteral("G0")).band).group, 0);
    int groupBands = 0;
    for (int b = 0; b < d.bandCount(); ++b)
        if (d.band(b).kind == ReportBandKind::GroupHeader || d.band(b).kind == ReportBandKind::GroupFooter) {
            ++groupBands;
            EXPECT_EQ(d.band(b).group, 0);
        }
    // One header and one footer remain, for the only group left.
    EXPECT_EQ(groupBands, 2);
    // A blank column name adds no group and returns -1.
    EXPECT_EQ(d.addGroup(QStringLiteral("  ")), -1);
}

TEST(ReportDesignEditTest, SubDetailBringsItsBandAndTakesItAway) {
    ReportDesignDocument d;
    // The source and key names are trimmed, and the SubDetail band appears.
    d.setSubDetail({QStringLiteral(" taDet "), {QStringLiteral(" Codigo")}, {QStringLiteral("Producto ")}});
    EXPECT_EQ(d.definition().subDetail.source, QStringLiteral("taDet"));
    EXPECT_EQ(d.definition().subDetail.masterKeys, QStringList{QStringLiteral("Codigo")});
    EXPECT_EQ(d.definition().subDetail.detailKeys, QStringList{QStringLiteral("Producto")});
    EXPECT_GE(bandOf(d, ReportBandKind::SubDetail), 0);
    // An empty sub-detail removes the band and leaves the sub-detail inactive.
    d.setSubDetail({});
    EXPECT_LT(bandOf(d, ReportBandKind::SubDetail), 0);
    EXPECT_FALSE(d.definition().subDetail.active());
}

TEST(ReportCamposTest, TypesFromTheSchemaElseFromTheRows) {
    auto t = std::make_shared<ReportTable>(QStringList{QStringLiteral("Codigo"), QStringLiteral("Costo"),
                                                      QStringLiteral("FechaAlta"), QStringLiteral("Cuantos"),
                                                      QStringLiteral("Cuando"), QStringLiteral("Nada"),
                                                      QStringLiteral("Factor9")});
    // Values as SQLite may hand them back: the schema's word counts over them.
    t->addRow({QStringLiteral("A1"), 12, QStringLiteral("2026-01-02"), QVariant(), QVariant(), QVariant(), QVariant()});
    t->addRow({QStringLiteral("A2"), 3.5, QVariant(), qlonglong(4), QDate(2026, 1, 2), QVariant(), 2.25});
    ReportSources s;
    s.add(QStringLiteral("quProdG"), t);
    s.add(QStringLiteral("vacia"), std::make_shared<ReportTable>(QStringList{QStringLiteral("Otra")}));
    // Each source is listed, even one with no rows. A column holding only nulls comes out as Text,
    // and a column holding 2.25 comes out as Real.
    const std::vector<FuenteCampos> campos = camposDeFuentes(s, &SchemaCatalog::instance());
    ASSERT_EQ(campos.size(), 2u);
    EXPECT_EQ(campos[0].fuente, QStringLiteral("quProdG"));
    ASSERT_EQ(campos[0].campos.size(), 7u);
    const ColumnType expected[] = {ColumnType::Text,    ColumnType::Money, ColumnType::Date, ColumnType::Integer,
                                   ColumnType::Date,    ColumnType::Text,  ColumnType::Real};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(int(campos[0].campos[i].tipo), int(expected[i])) << campos[0].campos[i].nombre.toStdString();
    EXPECT_EQ(campos[1].fuente, QStringLiteral("vacia"));
    // Lower-case names (as PostgreSQL gives them) are listed as the schema spells them.
    ReportSources pg;
    // Lower-case column names are matched to the schema's spelling and type, and an unknown column
    // keeps the name it was given.
    pg.add(QStringLiteral("quProdG"), std::make_shared<ReportTable>(QStringList{QStringLiteral("ultimocosto"),
                                                                                QStringLiteral("otra")}));
    const std::vector<FuenteCampos> lower = camposDeFuentes(pg, &SchemaCatalog::instance());
    ASSERT_EQ(lower[0].campos.size(), 2u);
    EXPECT_EQ(lower[0].campos[0].nombre, QStringLiteral("UltimoCosto"));
    EXPECT_EQ(int(lower[0].campos[0].tipo), int(ColumnType::Money));
    EXPECT_EQ(lower[0].campos[1].nombre, QStringLiteral("otra"));
    ASSERT_EQ(campos[1].campos.size(), 1u);
    EXPECT_EQ(int(campos[1].campos[0].tipo), int(ColumnType::Text));
    // Without the schema the rows decide.
    EXPECT_EQ(int(tipoDeColumna(*t, 1, nullptr)), int(ColumnType::Integer));
    EXPECT_EQ(int(tipoDeColumna(*t, 2, nullptr)), int(ColumnType::Text));
}
