/*
 * Fills an empty database with demo rows: the global parameter row and counters, offices,
 * companies, lookup catalogs, a product catalog, the rows the report, supplier and works seeders
 * add, and one login for each entry of the user table. seedDemo first refuses a database whose
 * 'KRV' parameter row exists, creates the documents folder, and then writes everything through one
 * Transaction that is committed only after the last user is added. The product seeding advances
 * the product counter to the last code it hands out. carpetaDocumentosDemo derives a documents
 * folder from the file or settings of the database being filled, so each demo database gets its
 * own.
 */
#include "core/data/DemoSeed.h"

#include "core/catalogs/ProveedorDemo.h"
#include "core/common/PasswordCipher.h"
#include "core/data/Database.h"
#include "core/reports/ReportSeed.h"
#include "core/session/Usuarios.h"
#include "core/works/DemoObras.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace krv3 {

namespace {

// Each entry gives the login id, its password, display name, type, access text for
// Usuarios::nivelAccesoDe, office, work type and whether the login is active. The first entry's
// access is "all"; the others list positions. The last entry is created with active false, so the
// demo includes a disabled login.
const DemoUser Users[] = {
    {"ADMIN", "Admin.2026", "ADMINISTRADOR DEMO", "ADMINISTRADOR", "all", "01,02", "", true},
    {"SUPERVISOR", "Super.2026", "LAURA SUPERVISORA", "SUPERVISOR",
     "15,20-23,30-36,40-55,60-72,111-119,121-139,151,181-185,255", "01,02", "", true},
    {"COMPRAS", "Compras.2026", "PEDRO COMPRADOR", "OPERADOR",
     "15,20-22,30-32,40,43,111-114,121-124,131,151,255", "01", "EDIFICACION", true},
    {"CONSULTA", "Consulta.2026", "ANA CONSULTA", "OPERADOR", "15,20,30,40,60,111,121,151", "02", "", true},
    {"BAJA", "Baja.2026", "USUARIO DADO DE BAJA", "OPERADOR", "15,20,30", "01", "", false},
};

// Executes the statement once for each bound row, in list order; an empty list executes nothing.
void insertAll(Database& db, const QString& sql, const std::vector<Binds>& rows) {
    for (const Binds& r : rows)
        db.execute(sql, r);
}

// One catalog row as narrow literals. costo is decimal text and is bound as a string to both Costo
// and UltimoCosto.
struct DemoProduct {
    const char* nombre;
    const char* unidad;
    const char* modelo;
    const char* tipo;
    bool servicio;
    const char* moneda;
    const char* costo;
};

// A small catalog of what a builder buys, numbered from the product counter.
void seedDemoProducts(Database& db) {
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
    // Counts the inserted products; each Codigo is the count padded with zeros to six digits, so
    // the first product gets "000001" and the thirtieth and last gets "000030".
    int code = 0;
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
    // Stores the last code handed out (30 for this catalog) in the counter row that seedDemo
    // inserted at zero earlier in the same transaction, so later numbering from the counter starts
    // after the seeded codes.
    db.execute(QStringLiteral("UPDATE KRVFolio SET FolioProducto = ? WHERE Sistema = 'KRV'"), {code});
}

} // namespace

// count must point to writable storage; it receives the number of entries. The returned array is
// static and lives for the whole program.
const DemoUser* demoUsers(int* count) {
    *count = int(std::size(Users));
    return Users;
}

// On a file-based SQLite database the folder sits beside the file. completeBaseName drops only the
// last suffix, so "demo.v2.sqlite" gives "demo.v2-documentos".
QString carpetaDocumentosDemo(const Database& db, const QString& dataFolder) {
    const ConnectionSettings& s = db.settings();
    if (s.engine == Engine::SQLite) {
        const QString file = db.handle().databaseName();
        // An unnamed or in-memory SQLite database has no file to sit beside, so it falls through
        // to the name built from the settings.
        if (!file.isEmpty() && file != QLatin1String(":memory:")) {
            const QFileInfo info(file);
            return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-documentos"));
        }
    }
    // The database name, followed by "-" and the schema when one is set. For example, database
    // "krv" with schema "pruebas" gives "krv-pruebas".
    QString name = s.database;
    if (!s.schema.isEmpty()) name += QLatin1Char('-') + s.schema;
    // The name comes from the settings: keep only what is safe in a folder name.
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')) c = QLatin1Char('_');
    // After the replacement, "mi obra.db" becomes "mi_obra_db", so the folder is
    // "documentos-mi_obra_db" inside dataFolder; isLetterOrNumber also keeps accented letters.
    return QDir(dataFolder).filePath(QStringLiteral("documentos-") + name);
}

// passwordKey is handed to Usuarios for the passwords it stores. documentsFolder is both created
// here and written into the parameter row.
void seedDemo(Database& db, const QString& passwordKey, const QString& documentsFolder) {
    // The parameter row marks a seeded database. When it is present, the seed stops here before
    // creating the folder or writing any row.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVParam WHERE Sistema = 'KRV'")).toInt() > 0)
        throw DbError(
            DbError::Kind::Other,
            QStringLiteral("La base de datos ya tiene datos (KRVParam 'KRV'); no se cargó el demo."));
    // Creates the folder along with any missing parents; a folder that already exists is left as
    // it is.
    QDir().mkpath(documentsFolder);

    // Every insert that follows, including those made by the module seeders and by
    // Usuarios::agrega, runs on db inside this single transaction.
    Transaction t(db);
    // Bound values fill, in order: the two account columns with empty text, the company name,
    // FechaRevision, FotoDirectorioLocal with documentsFolder, the FacturarA and EnviarA texts,
    // and MatrizAge with the current year. CiaDefault and OficinaDefault name the CIA1 company and
    // 01 office inserted below in the same transaction.
    db.execute(
        QStringLiteral(
            "INSERT INTO KRVParam (Sistema, UserIdG, UserPassG, EmpresaNombre, FechaRevision, PorcIva, "
            "PorcIvaRetencion, MonedaBase, MailServer, MailEmail, MailEmailNombre, MailUsername, "
            "MailPassword, "
            "MailPuerto, FechaHoraTipo, FotoDirectorioLocal, Ciudad, Estado, Pais, FacturarA, EnviarA, "
            "ProveedorDigitos, CiaDefault, OficinaDefault, MatrizAge, CuentasMORVA, CuentasTELNA, TipoSIC, "
            "SIC, "
            "SICDigitosCuenta, SICDigitosSubCuenta, SICDigitosSubSubCuenta) "
            "VALUES ('KRV', ?, ?, ?, ?, 16, 10.6667, 'PESOS', '127.0.0.1', 'compras@constructora-demo.mx', "
            "'Compras Constructora Demo', '', '', 2525, 1, ?, 'MONTERREY', 'NUEVO LEON', 'MEXICO', ?, ?, 4, "
            "'CIA1', '01', ?, '', '', 1, 0, 6, 3, 2)"),
        // No database account yet: krv3-admin stores the one of the shared server it was given.
        {QString(), QString(), QStringLiteral("CONSTRUCTORA DEMO DEL NORTE"),
         QDateTime(QDate(2026, 1, 1), QTime(0, 0)), documentsFolder,
         QStringLiteral(
             "Constructora Demo del Norte, S.A. de C.V.\nAv. Constitución 1500, Centro, Monterrey, N.L."),
         QStringLiteral("Almacén de obra: Carretera Nacional km 266, Monterrey, N.L."),
         QDate::currentDate().year()});
    // One counter row for the system, with both counters at zero. It must come before
    // seedDemoProducts, whose UPDATE needs this row.
    db.execute(QStringLiteral(
        "INSERT INTO KRVFolio (Sistema, FolioProducto, FolioRequisicion) VALUES ('KRV', 0, 0)"));
    // Office keys 01 and 02 are the ones the demo users' office fields and the parameters'
    // OficinaDefault use.
    insertAll(db, QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES (?, ?)"),
              {{QStringLiteral("01"), QStringLiteral("MONTERREY")},
               {QStringLiteral("02"), QStringLiteral("SALTILLO")}});
    // CIA1 is the company the parameter row names as default and the one every demo user is given
    // below.
    insertAll(
        db,
        QStringLiteral(
            "INSERT INTO KRVCia (Clave, Nombre, Direccion, Colonia, Ciudad, Estado, Pais, CP, RFC, Matriz) "
            "VALUES (?, ?, ?, ?, ?, ?, 'MEXICO', ?, ?, ?)"),
        {{QStringLiteral("CIA1"), QStringLiteral("CONSTRUCTORA DEMO NORTE"),
          QStringLiteral("AV. CONSTITUCION 1500"), QStringLiteral("CENTRO"), QStringLiteral("MONTERREY"),
          QStringLiteral("NUEVO LEON"), QStringLiteral("64000"), QStringLiteral("CDN010101AB1"), 1},
         {QStringLiteral("CIA2"), QStringLiteral("INMOBILIARIA DEMO"),
          QStringLiteral("BLVD. V. CARRANZA 2200"), QStringLiteral("REPUBLICA"), QStringLiteral("SALTILLO"),
          QStringLiteral("COAHUILA"), QStringLiteral("25280"), QStringLiteral("IDE020202CD2"), 2}});

    // Inserts one row per value into a table filled through its Nombre column. The table name is
    // spliced into the statement text while each value is bound; fromUtf8 keeps letters such as Ñ
    // intact.
    const auto names = [&](const char* table, std::initializer_list<const char*> values) {
        for (const char* v : values)
            db.execute(QStringLiteral("INSERT INTO %1 (Nombre) VALUES (?)").arg(QLatin1String(table)),
                       {QString::fromUtf8(v)});
    };
    names("KRVObraTipo", {"CONSTRUCCION", "EDIFICACION", "MANTENIMIENTO", "URBANIZACION"});
    // Same as names, for tables keyed by Clave, taking (key, name) pairs in the order given.
    const auto claves = [&](const char* table, std::initializer_list<std::pair<const char*, const char*>> rows) {
        for (const auto& [clave, nombre] : rows)
            db.execute(QStringLiteral("INSERT INTO %1 (Clave, Nombre) VALUES (?, ?)").arg(QLatin1String(table)),
                       {QString::fromUtf8(clave), QString::fromUtf8(nombre)});
    };
    claves("KRVVicerrectoria", {{"NA", "NO ASIGNADA"},
                                {"VAD", "VICERRECTORÍA ADMINISTRATIVA"},
                                {"VAC", "VICERRECTORÍA ACADÉMICA"}});
    claves("KRVDireccion",
           {{"NA", "NO ASIGNADA"}, {"DOB", "DIRECCIÓN DE OBRAS"}, {"DMA", "DIRECCIÓN DE MANTENIMIENTO"}});
    names("KRVCiudad", {"NO ASIGNADA", "MONTERREY", "SALTILLO", "GUADALAJARA", "CIUDAD DE MEXICO"});
    names("KRVEstado", {"NO ASIGNADO", "NUEVO LEON", "COAHUILA", "JALISCO", "CIUDAD DE MEXICO"});
    names("KRVPais", {"NO ASIGNADO", "MEXICO", "ESTADOS UNIDOS", "ESPAÑA"});
    names("KRVProveedorTipo", {"MATERIALES", "SUBCONTRATISTA", "SERVICIOS", "RENTA DE EQUIPO"});
    names("KRVProveedorTipoDoc", {"FACTURA", "RECIBO HONORARIOS", "NOTA DE VENTA"});
    names("KRVProductoTipo", {"NA", "MATERIAL", "HERRAMIENTA", "SERVICIO", "EQUIPO"});
    names("KRVRecTipo", {"FACTURA", "ANTICIPO", "ESTIMACION", "GASTO"});
    names("KRVArea", {"OBRA", "OFICINA", "MANTENIMIENTO"});
    // The tables from here on take columns other than Nombre or Clave, so each gets its own
    // statement through insertAll.
    insertAll(db, QStringLiteral("INSERT INTO KRVMotivoC (Motivo) VALUES (?)"),
              {{QStringLiteral("ERROR DE CAPTURA")},
               {QStringLiteral("CANCELADA POR PROVEEDOR")},
               {QStringLiteral("CAMBIO DE PROVEEDOR")},
               {QStringLiteral("OBRA SUSPENDIDA")}});
    insertAll(db, QStringLiteral("INSERT INTO KRVAreaTipoCompra (Area, Nombre) VALUES (?, ?)"),
              {{QStringLiteral("OBRA"), QStringLiteral("MATERIALES")},
               {QStringLiteral("OBRA"), QStringLiteral("SUBCONTRATOS")},
               {QStringLiteral("OFICINA"), QStringLiteral("PAPELERIA")},
               {QStringLiteral("MANTENIMIENTO"), QStringLiteral("REFACCIONES")}});
    insertAll(db, QStringLiteral("INSERT INTO KRVPersona (Oficina, Persona) VALUES (?, ?)"),
              {{QStringLiteral("01"), QStringLiteral("ING. ROBERTO GARZA")},
               {QStringLiteral("01"), QStringLiteral("ARQ. SOFIA TREVIÑO")},
               {QStringLiteral("02"), QStringLiteral("ING. MIGUEL DE LA FUENTE")}});
    // BancoDeposito is bound as the integer 1 or 0.
    insertAll(
        db, QStringLiteral("INSERT INTO KRVBanco (Banco, BancoDeposito) VALUES (?, ?)"),
        {{QStringLiteral("BANORTE"), 1}, {QStringLiteral("BBVA"), 1}, {QStringLiteral("SANTANDER"), 0}});
    insertAll(db, QStringLiteral("INSERT INTO KRVContratoTipo (Nombre, Clave) VALUES (?, ?)"),
              {{QStringLiteral("OBRA A PRECIO ALZADO"), QStringLiteral("PA")},
               {QStringLiteral("PRECIOS UNITARIOS"), QStringLiteral("PU")}});

    // These run after the counter row exists and before the users are added, all through the same
    // db and therefore the same transaction.
    seedDemoProducts(db);
    seedDemoReports(db);
    seedDemoProveedores(db);
    seedDemoObras(db);

    // A single Usuarios object adds every demo user, using passwordKey for the passwords it
    // stores.
    Usuarios usuarios(db, passwordKey);
    // Users are added in table order, each built from the narrow literals of its entry.
    for (const DemoUser& u : Users) {
        bool ok = false;
        UsuarioNuevo n;
        n.UserId = QString::fromLatin1(u.userId);
        n.Password = QString::fromLatin1(u.password);
        n.Usuario = QString::fromLatin1(u.name);
        n.Tipo = QString::fromLatin1(u.type);
        // The access text is converted here into the level the new user stores.
        n.NivelAcceso = Usuarios::nivelAccesoDe(QString::fromLatin1(u.access), &ok);
        n.Oficina = QString::fromLatin1(u.office);
        // Company, Bitacora and the office come from fixed or table values. Only Activado varies
        // by entry, so the last login is created inactive.
        n.Cia = QStringLiteral("CIA1");
        n.TipoObra = QString::fromLatin1(u.workType);
        n.Activado = u.active;
        n.Bitacora = true;
        usuarios.agrega(n);
    }
    // Nothing is committed before this point; the parameter, catalog, product, module and user
    // rows are committed together here.
    t.commit();
}

} // namespace krv3
