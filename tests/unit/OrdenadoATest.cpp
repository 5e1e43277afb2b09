/*
 * Tests ArmaOrdenadoA. From a supplier's DatosOrdenadoA and the text already in the field, it
 * builds an address block of lines, each ended by a carriage return. Each case gives the current
 * text, the supplier data and the exact block expected.
 */
#include "core/orders/OrdenadoA.h"

#include <gtest/gtest.h>

namespace krv3 {
namespace {

// Lines end with a lone carriage return (character 13), with no line feed after it.
const QString CR = QString(QChar(13));

struct CasoOrdenadoA {
    const char* nombre;
    QString actual;
    DatosOrdenadoA datos;
    QString esperado;
};

// With a company present, the block replaces the previous text. The street line adds "COL." and
// "C.P." before colonia and postal code. City, state and country are joined by ", ", and phone and
// fax share the last line.
TEST(OrdenadoATest, TheAddressBlockIsBuiltLineByLineFromTheSupplier) {
    DatosOrdenadoA completo;
    completo.empresa = QStringLiteral("ACEROS SA");
    completo.direccion = QStringLiteral("AV. JUAREZ 10");
    completo.colonia = QStringLiteral("CENTRO");
    completo.cp = QStringLiteral("64000");
    completo.ciudad = QStringLiteral("MONTERREY");
    completo.estado = QStringLiteral("NUEVO LEON");
    completo.pais = QStringLiteral("MEXICO");
    completo.telefono = QStringLiteral("8181");
    completo.fax = QStringLiteral("8182");
    DatosOrdenadoA incompleto;
    incompleto.empresa = QStringLiteral("ACEROS SA");
    incompleto.ciudad = QStringLiteral("MONTERREY");
    incompleto.pais = QStringLiteral("MEXICO");
    // Without a company, empty colonia and postal code leave a trailing space on the street line.
    // An empty fax still writes its "Fax: " label.
    DatosOrdenadoA sinEmpresa;
    sinEmpresa.direccion = QStringLiteral("CALLE 5");
    sinEmpresa.telefono = QStringLiteral("55");
    const std::vector<CasoOrdenadoA> casos = {
        {"complete record", QStringLiteral("TEXTO ANTERIOR"), completo,
         QStringLiteral("ACEROS SA") + CR + QStringLiteral("AV. JUAREZ 10 COL.CENTRO C.P.64000") + CR +
             QStringLiteral("MONTERREY, NUEVO LEON, MEXICO") + CR + QString::fromUtf8("Teléfono: 8181 Fax: 8182") +
             CR},
        // An incomplete city line and a missing postal code each leave an empty line.
        {"company, city and country only", QString(), incompleto, QStringLiteral("ACEROS SA") + CR + CR + CR},
        // Without a company the previous text is kept and the address appended to it.
        {"no company keeps the text", QStringLiteral("PREVIO"), sinEmpresa,
         QStringLiteral("PREVIOCALLE 5 ") + CR + CR + QString::fromUtf8("Teléfono: 55 Fax: ") + CR},
    };
    // The case name is printed on a failure to show which row broke.
    for (const CasoOrdenadoA& c : casos)
        EXPECT_EQ(ArmaOrdenadoA(c.actual, c.datos), c.esperado) << c.nombre;
}

} // namespace
} // namespace krv3
