/*
 * Checks how a list query works out which tables it reads, and how table-change announcements are
 * matched and delivered. ListQuery::tablas() is expected to come from the FROM and JOIN parts of
 * the head and from any added condition, unless setTablas gives the list outright.
 * AvisoTablas::afecta compares a list's tables with changed names regardless of case. anuncia
 * gathers names, and cambiaron fires once, either from the event loop or at once through envia.
 */
#include "core/data/AvisoTablas.h"
#include "core/data/ListQuery.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace krv3;

// The third case shows that names keep the case they were written in and that a subquery inside an
// added condition adds its table. The fourth shows that a table read both in a derived table and
// in a join is listed once.
TEST(TablasLista, TheTablesAListReadsComeFromItsFromAndJoins) {
    const struct {
        const char* head;
        const char* condicion;
        QStringList tablas;
    } casos[] = {
        {"SELECT * FROM KRVProducto", nullptr, {QStringLiteral("KRVProducto")}},
        {"SELECT p.*, t.Nombre FROM KRVProveedor p LEFT JOIN KRVProveedorTipo t ON t.Nombre = "
         "p.TipoProveedor",
         nullptr,
         {QStringLiteral("KRVProveedor"), QStringLiteral("KRVProveedorTipo")}},
        {"select o.Obra from krvobra o inner join KRVObraCuenta c on c.Obra = o.Obra",
         "EXISTS (SELECT 1 FROM KRVObraFicha f WHERE f.Obra = o.Obra)",
         {QStringLiteral("krvobra"), QStringLiteral("KRVObraCuenta"), QStringLiteral("KRVObraFicha")}},
        {"SELECT * FROM (SELECT Codigo FROM KRVProducto) x JOIN KRVProducto y ON y.Codigo = x.Codigo",
         nullptr,
         {QStringLiteral("KRVProducto")}},
    };
    for (const auto& c : casos) {
        ListQuery q{QString::fromLatin1(c.head)};
        // condicion is null when a case has no extra condition, so add is called only for the
        // third case.
        if (c.condicion) q.add(QString::fromLatin1(c.condicion));
        EXPECT_EQ(q.tablas(), c.tablas) << c.head;
    }
}

// The view named in FROM is not reported once setTablas has given the list.
TEST(TablasLista, TablesGivenByTheListWin) {
    ListQuery q{QStringLiteral("SELECT * FROM VistaRara")};
    q.setTablas({QStringLiteral("KRVObra"), QStringLiteral("KRVObraCuenta")});
    EXPECT_EQ(q.tablas(), (QStringList{QStringLiteral("KRVObra"), QStringLiteral("KRVObraCuenta")}));
}

// The changed names are lowercase while the list's are mixed case, so matching ignores case.
// "krvproveedordoc" only shares a prefix and does not match. An empty list is never affected.
TEST(TablasLista, AListIsAffectedOnlyByTheTablesItReads) {
    const QStringList lee{QStringLiteral("KRVProveedor"), QStringLiteral("KRVProveedorTipo")};
    EXPECT_TRUE(AvisoTablas::afecta(lee, {QStringLiteral("krvproveedor")}));
    EXPECT_TRUE(AvisoTablas::afecta(lee, {QStringLiteral("krvobra"), QStringLiteral("krvproveedortipo")}));
    EXPECT_FALSE(AvisoTablas::afecta(lee, {QStringLiteral("krvproveedordoc")}));
    EXPECT_FALSE(AvisoTablas::afecta({}, {QStringLiteral("krvproveedor")}));
}

// Both announcements come back as one emission: lowercased, with the duplicate and the empty name
// dropped, in the order krvobra, krvproducto rather than arrival order.
TEST(TablasLista, AnnouncementsAreGatheredAndSentOnce) {
    AvisoTablas avisos;
    std::vector<QStringList> recibidos;
    QObject::connect(&avisos, &AvisoTablas::cambiaron, [&](const QStringList& t) { recibidos.push_back(t); });
    avisos.anuncia({QStringLiteral("KRVProducto")});
    avisos.anuncia({QStringLiteral("KRVObra"), QStringLiteral("krvproducto"), QString()});
    // anuncia does not emit synchronously, so nothing arrives before the event loop runs.
    EXPECT_TRUE(recibidos.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(recibidos.size(), 1u);
    EXPECT_EQ(recibidos[0], (QStringList{QStringLiteral("krvobra"), QStringLiteral("krvproducto")}));
    // A second pass of the loop sends nothing, so the gathered names are emptied once sent.
    QCoreApplication::processEvents();
    EXPECT_EQ(recibidos.size(), 1u);

    // Sent at once when asked: the queued sending then finds nothing.
    avisos.anuncia({QStringLiteral("KRVObra")});
    avisos.envia();
    ASSERT_EQ(recibidos.size(), 2u);
    QCoreApplication::processEvents();
    EXPECT_EQ(recibidos.size(), 2u);
    // An empty announcement never produces an emission, even after the event loop runs.
    avisos.anuncia({});
    QCoreApplication::processEvents();
    EXPECT_EQ(recibidos.size(), 2u);
}
