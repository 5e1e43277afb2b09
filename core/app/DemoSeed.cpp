/*
 * Builds a small demo company in an empty database and picks the folder where the demo keeps its
 * documents. seedDemoModulos stops if KRVParam already has its 'KRV' row, creates the documents
 * folder, and then inserts rows inside one Transaction. It first inserts the parameter row, the
 * counters, the offices, the companies and the lookup catalogs, and only after those the rows of
 * each chosen module's manifest. After the commit it runs ANALYZE on every table that
 * SchemaCatalog lists. carpetaDocumentosDemo works only from the connection settings and is
 * independent of the seeding.
 */
#include "core/app/DemoSeed.h"

#include "core/app/ListaModulos.h"
#include "core/data/Database.h"
#include "core/data/SchemaCatalog.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace krv3 {

namespace {

// Runs the same statement once for each bind row, in the vector's order; an empty vector executes
// nothing.
void insertAll(Database& db, const QString& sql, const std::vector<Binds>& rows) {
    for (const Binds& r : rows)
        db.execute(sql, r);
}

} // namespace

// For SQLite with a named file, the folder sits beside that file: "/datos/obras.sqlite" gives
// "/datos/obras-documentos". completeBaseName drops only the last suffix, so "obras.v2.sqlite"
// gives "obras.v2-documentos".
QString carpetaDocumentosDemo(const Database& db, const QString& dataFolder) {
    const ConnectionSettings& s = db.settings();
    if (s.engine == Engine::SQLite) {
        const QString file = db.handle().databaseName();
        // An empty or ":memory:" SQLite name has no file to sit beside, so it falls through to the
        // settings-based name below, the same as any other engine.
        if (!file.isEmpty() && file != QLatin1String(":memory:")) {
            const QFileInfo info(file);
            return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral("-documentos"));
        }
    }
    // Example: database "krv" with schema "demo" gives "krv-demo", and the folder becomes
    // "documentos-krv-demo" in dataFolder. Without a schema, no dash is added.
    QString name = s.database;
    if (!s.schema.isEmpty()) name += QLatin1Char('-') + s.schema;
    // The name comes from the settings: keep only what is safe in a folder name.
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')) c = QLatin1Char('_');
    // After the loop above, a name such as "mi base.1" has become "mi_base_1". isLetterOrNumber
    // also keeps accented letters such as "ñ".
    return QDir(dataFolder).filePath(QStringLiteral("documentos-") + name);
}

// Seeds every module, by passing the full list of manifest names.
void seedDemo(Database& db, const QString& passwordKey, const QString& documentsFolder) {
    seedDemoModulos(db, passwordKey, documentsFolder, nombresModulos());
}

void seedDemoModulos(Database& db, const QString& passwordKey, const QString& documentsFolder,
                     const QStringList& modulos) {
    // This check needs KRVParam to exist. A count above zero throws before anything is written and
    // before the folder is made.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM KRVParam WHERE Sistema = 'KRV'")).toInt() > 0)
        throw DbError(
            DbError::Kind::Other,
            QStringLiteral("La base de datos ya tiene datos (KRVParam 'KRV'); no se cargó el demo."));
    // mkpath also creates any missing parent folders and succeeds when the folder already exists.
    // It runs outside the transaction below.
    QDir().mkpath(documentsFolder);

    // Every insert from here to the commit, including the module hooks, goes through this
    // transaction.
    Transaction t(db);
    // The ? binds follow the column order: UserIdG and UserPassG are empty, then EmpresaNombre,
    // FechaRevision, FotoDirectorioLocal (the documents folder), FacturarA, EnviarA and MatrizAge
    // (the current year). CiaDefault 'CIA1' and OficinaDefault '01' name rows inserted just below.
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
    // The counters start at zero. The products hook later updates FolioProducto with a WHERE on
    // this 'KRV' row, so the row must exist before the module hooks run.
    db.execute(QStringLiteral(
        "INSERT INTO KRVFolio (Sistema, FolioProducto, FolioRequisicion) VALUES ('KRV', 0, 0)"));
    // These office codes are the ones KRVParam.OficinaDefault and the KRVPersona rows refer to.
    insertAll(db, QStringLiteral("INSERT INTO KRVOficina (Clave, Nombre) VALUES (?, ?)"),
              {{QStringLiteral("01"), QStringLiteral("MONTERREY")},
               {QStringLiteral("02"), QStringLiteral("SALTILLO")}});
    // 'CIA1' here is the company that KRVParam.CiaDefault names.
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

    // The table name is spliced into the text because a placeholder can bind only values, not
    // identifiers. Only the fixed literal names below are passed. Values are read as UTF-8 so that
    // accented literals such as "ESPAÑA" keep their letters.
    const auto names = [&](const char* table, std::initializer_list<const char*> values) {
        for (const char* v : values)
            db.execute(QStringLiteral("INSERT INTO %1 (Nombre) VALUES (?)").arg(QLatin1String(table)),
                       {QString::fromUtf8(v)});
    };
    names("KRVObraTipo", {"CONSTRUCCION", "EDIFICACION", "MANTENIMIENTO", "URBANIZACION"});
    // Same as names, but for catalogs that carry a code next to the name; each pair is unpacked
    // into Clave and Nombre.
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
    // KRVMotivoC stores its text in Motivo, not Nombre, so the names helper cannot fill it.
    insertAll(db, QStringLiteral("INSERT INTO KRVMotivoC (Motivo) VALUES (?)"),
              {{QStringLiteral("ERROR DE CAPTURA")},
               {QStringLiteral("CANCELADA POR PROVEEDOR")},
               {QStringLiteral("CAMBIO DE PROVEEDOR")},
               {QStringLiteral("OBRA SUSPENDIDA")}});
    // Each Area value repeats a name inserted into KRVArea just above.
    insertAll(db, QStringLiteral("INSERT INTO KRVAreaTipoCompra (Area, Nombre) VALUES (?, ?)"),
              {{QStringLiteral("OBRA"), QStringLiteral("MATERIALES")},
               {QStringLiteral("OBRA"), QStringLiteral("SUBCONTRATOS")},
               {QStringLiteral("OFICINA"), QStringLiteral("PAPELERIA")},
               {QStringLiteral("MANTENIMIENTO"), QStringLiteral("REFACCIONES")}});
    // Each Oficina value is one of the two office codes inserted earlier.
    insertAll(db, QStringLiteral("INSERT INTO KRVPersona (Oficina, Persona) VALUES (?, ?)"),
              {{QStringLiteral("01"), QStringLiteral("ING. ROBERTO GARZA")},
               {QStringLiteral("01"), QStringLiteral("ARQ. SOFIA TREVIÑO")},
               {QStringLiteral("02"), QStringLiteral("ING. MIGUEL DE LA FUENTE")}});
    insertAll(
        db, QStringLiteral("INSERT INTO KRVBanco (Banco, BancoDeposito) VALUES (?, ?)"),
        {{QStringLiteral("BANORTE"), 1}, {QStringLiteral("BBVA"), 1}, {QStringLiteral("SANTANDER"), 0}});
    insertAll(db, QStringLiteral("INSERT INTO KRVContratoTipo (Nombre, Clave) VALUES (?, ?)"),
              {{QStringLiteral("OBRA A PRECIO ALZADO"), QStringLiteral("PA")},
               {QStringLiteral("PRECIOS UNITARIOS"), QStringLiteral("PU")}});

    // Then each module's own rows, in the order of the module list.
    const SemillaDemo semilla{db, passwordKey, documentsFolder};
    // The loop walks the manifests, not modulos. So each hook runs at most once even if a name is
    // listed twice, and a name that matches no manifest is ignored. Manifests with an empty demo
    // function are skipped.
    for (const ManifiestoModulo& m : manifiestos())
        if (m.demo && modulos.contains(m.nombre)) m.demo(semilla);

    // This point is reached only when every insert and hook has returned. The statistics pass
    // below runs after it, outside the transaction.
    t.commit();
    // Fresh statistics for the planner after the bulk load, so the first roll-ups and lists
    // are planned on what the tables now hold. Table by table: a bare ANALYZE on a shared
    // server would read every schema of the database, not only this one.
    for (const QString& tabla : SchemaCatalog::instance().tableNames())
        db.exec(QStringLiteral("ANALYZE ") + tabla);
}

} // namespace krv3
