#include "core/documents/FiltroDocumentos.h"
#include "core/orders/ListaOrdenes.h"
#include "core/receptions/ListaRecepciones.h"

#include <gtest/gtest.h>

using namespace krv3;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

// The status tabs of both document lists: which use the date range, and the condition of each,
// with the open statuses of the list joined by OR.
TEST(ListaDocumentos, StatusTabsGiveTheirConditionAndRangeUse) {
    struct Caso {
        int tab;
        bool fechas;
        const char* orden;     // the order list's condition
        const char* recepcion; // the reception list's condition
    };
    const Caso casos[] = {
        {FiltroListaDocumentos::TabTodas, true, "", ""},
        {FiltroListaDocumentos::TabNoProcesadas, false, "Procesada=0", "Procesada=0"},
        {FiltroListaDocumentos::TabAbiertas, false,
         "Procesada=1 AND (Estatus='No Recibido' OR Estatus='Parc.Recibido')",
         "Procesada=1 AND (Estatus='No Pagada' OR Estatus='Parc.Pagada')"},
        {FiltroListaDocumentos::TabTerminadas, true, "Procesada=1 AND (Estatus='Tot.Recibido')",
         "Procesada=1 AND (Estatus='Tot.Pagada')"},
        {FiltroListaDocumentos::TabCanceladas, true, "Procesada=1 AND (Estatus='Cancelada')",
         "Procesada=1 AND (Estatus='Cancelada')"},
        {7, false, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tab);
        EXPECT_EQ(ListaDocumentos::usaFechas(c.tab), c.fechas);
        EXPECT_EQ(ListaOrdenes::usaFechas(c.tab), c.fechas);
        EXPECT_EQ(ListaRecepciones::usaFechas(c.tab), c.fechas);
        EXPECT_EQ(ListaOrdenes::condicionTab(c.tab), S(c.orden));
        EXPECT_EQ(ListaRecepciones::condicionTab(c.tab), S(c.recepcion));
    }
}

// A typed supplier key or work number as stored: trailing blanks dropped, left-padded with zeros.
TEST(ListaDocumentos, TypedKeysArePaddedAsStored) {
    struct Caso {
        const char* tecleado;
        int ancho;
        const char* clave;
    };
    const Caso casos[] = {{"12", 4, "0012"}, {"12  ", 6, "000012"}, {"ABCD", 4, "ABCD"}, {"123456", 4, "123456"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        EXPECT_EQ(ListaDocumentos::clave(S(c.tecleado), c.ancho), S(c.clave));
        EXPECT_EQ(ListaOrdenes::clave(S(c.tecleado), c.ancho), S(c.clave));
    }
}
