/*
 * Loads the demo product catalog and moves the product counter to match it. seedDemoProductos
 * inserts a fixed table of thirty products with sequential six-digit codes, writing each cost into
 * both Costo and UltimoCosto. It then stores the last code number in KRVFolio.FolioProducto, so
 * the counter equals the highest code used. It needs the 'KRV' row of KRVFolio, which
 * seedDemoModulos inserts before it runs the module hooks.
 */
#include "core/catalogs/ProductoDemo.h"

#include "core/data/Database.h"

#include <QDate>

namespace krv3 {

namespace {

// One product row, written as plain literals; the insert below decodes the text fields.
struct DemoProduct {
    const char* nombre;
    const char* unidad;
    const char* modelo;
    const char* tipo;
    // Bound as 1 or 0 in the Servicio column.
    bool servicio;
    const char* moneda;
    // Kept as text and bound as a string, with no conversion to a floating-point number in this
    // file. The same text fills both Costo and UltimoCosto.
    const char* costo;
};

} // namespace

void seedDemoProductos(Database& db) {
    static const DemoProduct products[] = {
        {"CEMENTO GRIS PORTLAND 50 KG", "BULTO", "CPC 30R", "MATERIAL", false, "PESOS", "245.00"},
        {"CEMENTO BLANCO 50 KG", "BULTO", "CPO 40B", "MATERIAL", false, "PESOS", "389.50"},
        {"VARILLA CORRUGADA 3/8 IN", "PZA", "GRADO 42", "MATERIAL", false, "PESOS", "168.90"},
        {"VARILLA CORRUGADA 1/2 IN", "PZA", "GRADO 42", "MATERIAL", false, "PESOS", "298.40"},
        {"ALAMBRE RECOCIDO CAL 18", "KG", "ROLLO 50 KG", "MATERIAL", false, "PESOS", "36.75"},
        {"ARENA DE RIO", "M3", "CRIBADA", "MATERIAL", false, "PESOS", "420.00"},
        {"GRAVA 3/4 IN", "M3", "TRITURADA", "MATERIAL", false, "PESOS", "465.00"},
        {"BLOCK DE CONCRETO 15X20X40", "PZA", "PESADO", "MATERIAL", false, "PESOS", "17.20"},
        {"LADRILLO ROJO RECOCIDO", "MILLAR", "7X14X28", "MATERIAL", false, "PESOS", "3950.00"},
        {"MALLA ELECTROSOLDADA 6X6-10/10", "ROLLO", "100 M2", "MATERIAL", false, "PESOS", "2890.00"},
        {"TUBO PVC HIDRAULICO 1/2 IN", "TRAMO", "RD 13.5", "MATERIAL", false, "PESOS", "54.30"},
        {"TUBO PVC SANITARIO 4 IN", "TRAMO", "SERIE 20", "MATERIAL", false, "PESOS", "289.00"},
        {"CABLE THW CAL 12", "ROLLO", "100 M", "MATERIAL", false, "PESOS", "1265.00"},
        {"IMPERMEABILIZANTE ACRILICO 19 L", "CUBETA", "5 AÑOS", "MATERIAL", false, "PESOS", "1540.00"},
        {"PINTURA VINILICA BLANCA 19 L", "CUBETA", "LAVABLE", "MATERIAL", false, "PESOS", "1180.00"},
        {"PANEL DE YESO 1/2 IN", "HOJA", "1.22X2.44", "MATERIAL", false, "PESOS", "189.00"},
        {"TORNILLO PARA TABLAROCA 1 IN", "CAJA", "1000 PZAS", "MATERIAL", false, "PESOS", "214.00"},
        {"ANCLA EPOXICA 3/8 IN", "PZA", "HILTI HIT", "MATERIAL", false, "DOLARES", "6.40"},
        {"REVOLVEDORA 1 SACO", "PZA", "GASOLINA 9 HP", "EQUIPO", false, "PESOS", "28500.00"},
        {"VIBRADOR PARA CONCRETO", "PZA", "CHICOTE 4 M", "EQUIPO", false, "PESOS", "12400.00"},
        {"CARRETILLA 5 PIES", "PZA", "LLANTA NEUMATICA", "HERRAMIENTA", false, "PESOS", "1390.00"},
        {"PALA CUADRADA", "PZA", "MANGO LARGO", "HERRAMIENTA", false, "PESOS", "289.00"},
        {"CASCO DE SEGURIDAD", "PZA", "TIPO 1 CLASE E", "HERRAMIENTA", false, "PESOS", "145.00"},
        {"GENERADOR ELECTRICO 5 KW", "PZA", "DIESEL", "EQUIPO", false, "DOLARES", "2150.00"},
        {"RENTA DE RETROEXCAVADORA", "HORA", "416F", "SERVICIO", true, "PESOS", "850.00"},
        {"RENTA DE ANDAMIO", "SEMANA", "MARCO 1.5 M", "SERVICIO", true, "PESOS", "95.00"},
        {"FLETE DE MATERIAL", "VIAJE", "TORTON 14 T", "SERVICIO", true, "PESOS", "3200.00"},
        {"BOMBEO DE CONCRETO", "M3", "PLUMA 36 M", "SERVICIO", true, "PESOS", "145.00"},
        {"CONCRETO PREMEZCLADO F'C 250", "M3", "REV 12", "MATERIAL", false, "PESOS", "2380.00"},
        {"ESTUDIO DE MECANICA DE SUELOS", "LOTE", "NOM", "SERVICIO", true, "PESOS", "38500.00"},
    };
    // Incremented before each use, so the first product gets 1 and the thirtieth gets 30.
    int code = 0;
    // PorcIva, Existencia, UltimoCostoDolares and Capturo are fixed in the SQL, and FechaAlta is
    // today's date. The code is zero-padded to six digits in base 10, so 7 becomes "000007". Names
    // go through UTF-8 to keep letters such as "Ñ"; costs hold only digits and a dot, so Latin-1
    // conversion is enough.
    for (const DemoProduct& p : products)
        db.execute(QStringLiteral("INSERT INTO KRVProducto (Codigo, Nombre, Unidad, Modelo, TipoProducto, "
                                  "Servicio, Moneda, PorcIva, Costo, "
                                  "UltimoCosto, Existencia, UltimoCostoDolares, Capturo, FechaAlta) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?, 16, ?, ?, 0, 0, "
                                  "'CARGA INICIAL', ?)"),
                   {QStringLiteral("%1").arg(++code, 6, 10, QLatin1Char('0')), QString::fromUtf8(p.nombre),
                    QString::fromUtf8(p.unidad), QString::fromUtf8(p.modelo), QString::fromUtf8(p.tipo),
                    p.servicio ? 1 : 0, QString::fromUtf8(p.moneda), QString::fromLatin1(p.costo),
                    QString::fromLatin1(p.costo), QDate::currentDate()});
    // After the loop, code is 30. The WHERE matches only the 'KRV' row, so without that row
    // nothing is updated.
    db.execute(QStringLiteral("UPDATE KRVFolio SET FolioProducto = ? WHERE Sistema = 'KRV'"), {code});
}

} // namespace krv3
