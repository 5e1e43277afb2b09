/*
 * Turns the krv3-admin command line into connection settings plus the words that belong to the
 * command, then splits those words into value options, flags and positional arguments.
 * AdminOptions::parse runs first over the whole argument list. It reads leading connection options
 * until the first word it does not know. It then picks one settings source: a SQLite file, a
 * "host=... port=..." string held in an environment variable, or the located configuration file,
 * and applies overrides on top. Each command then builds a CommandArgs from its remaining words
 * with its own option lists.
 */
#include "AdminOptions.h"

#include <QFileInfo>

namespace krv3 {

// A problem does not stop parsing. Each later problem overwrites o.error, so the message reported
// is the last one found. errorCode stays ExitUsage unless the engine check below changes it.
AdminOptions AdminOptions::parse(const QStringList& arguments, const QString& programFolder) {
    AdminOptions o;
    QString config, sqlite, pgEnv, schema, engine, databaseOverride, user;
    // Connection options come before the command; everything from the command on is its own.
    qsizetype i = 1;
    // Each known option takes the following word as its value. The first unknown word ends the
    // loop with i pointing at it. Example: ["krv3-admin","--schema","s1","init","--replace"]
    // stores s1 in schema, stops at i = 3, and leaves command = ["init","--replace"].
    for (; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        QString* target = nullptr;
        if (a == QLatin1String("--config"))
            target = &config;
        else if (a == QLatin1String("--sqlite"))
            target = &sqlite;
        else if (a == QLatin1String("--pg-env"))
            target = &pgEnv;
        else if (a == QLatin1String("--schema"))
            target = &schema;
        else if (a == QLatin1String("--engine"))
            target = &engine;
        else if (a == QLatin1String("--user"))
            target = &user;
        else if (a == QLatin1String("-d"))
            target = &databaseOverride; // a trailing "-d" is ignored
        else
            break;
        // A repeated option keeps its last value. When the option is the final word, there is no
        // value. That is a usage error, except for -d, which is dropped. Either way the loop ends
        // with i past the end, so the command is empty and "Falta el comando" or the earlier error
        // follows.
        if (i + 1 < arguments.size())
            *target = arguments.at(++i);
        else if (target != &databaseOverride)
            o.error = a + QStringLiteral(" necesita un valor");
    }
    // mid(i) gives an empty list when every argument was a connection option.
    o.command = arguments.mid(i);

    // The conflict is recorded but not fatal here: the SQLite branch below still wins, because it
    // is tested first.
    if (!sqlite.isEmpty() && !pgEnv.isEmpty())
        o.error = QStringLiteral("--sqlite y --pg-env no pueden usarse juntos");
    if (!sqlite.isEmpty()) {
        // Only the database of the default settings is replaced. QFileInfo resolves a relative
        // name against the current working directory, not the program folder.
        o.settings = ConnectionSettings::defaults();
        // A file named on the command line is where the command runs, like any other tool's.
        o.settings.database = QFileInfo(sqlite).absoluteFilePath();
    } else if (!pgEnv.isEmpty()) {
        // pgEnv is the name of the variable, not the connection string. An unset or empty variable
        // records an error, yet fromConnInfo is still called with the empty text.
        const QString conninfo = qEnvironmentVariable(pgEnv.toUtf8().constData());
        if (conninfo.isEmpty()) o.error = QStringLiteral("La variable de entorno %1 está vacía").arg(pgEnv);
        o.settings = ConnectionSettings::fromConnInfo(conninfo);
    } else {
        // With neither --sqlite nor --pg-env, locate receives the --config path, which may be
        // empty, and the program folder. The usage text names krv3.conf beside the program or in
        // the configuration folder as the default.
        o.settings = ConnectionSettings::locate(config, programFolder);
    }
    // --engine never selects an engine. It only compares against the engine the chosen settings
    // already carry. An unknown name is a usage error. A mismatch is reported with ExitSchemaState
    // (4) instead of 2.
    if (!engine.isEmpty()) {
        Engine e;
        if (!Dialect::parseEngine(engine, &e))
            o.error = QStringLiteral("Motor desconocido: %1 (use sqlite o postgresql)").arg(engine);
        else if (e != o.settings.engine) {
            o.error = QStringLiteral("La configuración es de %1, no de %2")
                          .arg(Dialect(o.settings.engine).name(), Dialect(e).name());
            o.errorCode = ExitSchemaState;
        }
    }
    // These overrides come after whichever source was chosen, so --schema and -d win over the file
    // or connection string. -d even replaces the absolute SQLite path set above.
    if (!schema.isEmpty()) o.settings.schema = schema;
    o.user = user;
    if (!databaseOverride.isEmpty()) o.settings.database = databaseOverride;
    // Set only when no earlier error exists, so an option problem is not hidden behind the
    // missing-command message.
    if (o.command.isEmpty() && o.error.isEmpty()) o.error = QStringLiteral("Falta el comando");
    return o;
}

// One pass over the command words. A value option consumes the next word, and a flag is recorded.
// Any other word starting with "--" ends construction with an error, keeping what was gathered
// before it. Everything else is positional, including single-dash words. A repeated value option
// keeps the last value through insert. Example: ["01-MX-5","--reason","x","--yes"] with
// valueOptions {--reason} and flags {--yes} gives positional ["01-MX-5"], value("--reason") = "x"
// and has("--yes") true.
CommandArgs::CommandArgs(const QStringList& words, const QStringList& valueOptions,
                         const QStringList& flags) {
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (valueOptions.contains(w)) {
            // A value option as the last word fails at once rather than reading past the end.
            if (i + 1 >= words.size()) {
                error_ = w + QStringLiteral(" necesita un valor");
                return;
            }
            values_.insert(w, words.at(++i));
        } else if (flags.contains(w)) {
            flags_ << w;
        } else if (w.startsWith(QLatin1String("--"))) {
            error_ = QStringLiteral("Opción desconocida: ") + w;
            return;
        } else {
            positional_ << w;
        }
    }
}

// The help covers both layers, the connection options before the command and each command's own
// options. Its closing exit-code list matches the ExitCode values 0 to 4.
QString usageText() {
    return QStringLiteral(
        "Uso: krv3-admin [conexión] COMANDO [opciones]\n"
        "\n"
        "Conexión (por omisión, krv3.conf junto al programa o en la carpeta de configuración):\n"
        "  --config ARCHIVO      archivo de conexión (INI)\n"
        "  --sqlite ARCHIVO      base de datos SQLite\n"
        "  --pg-env VARIABLE     PostgreSQL; la variable tiene \"host=... port=... dbname=... user=... "
        "password=...\"\n"
        "  --schema NOMBRE       esquema de PostgreSQL\n"
        "  --engine MOTOR        exige que la conexión sea de ese motor (sqlite, postgresql)\n"
        "  -d NOMBRE             otra base de datos\n"
        "  --user USERID         usuario cuyas posiciones de acceso aplican a los comandos de\n"
        "                        documentos (sin él actúa el administrador integrado)\n"
        "\n"
        "Comandos:\n"
        "  init [--replace]      crea el esquema; --replace borra primero las tablas existentes\n"
        "  upgrade               aplica los pasos de esquema que falten\n"
        "  seed-demo             carga la empresa de demostración en una base vacía; en PostgreSQL\n"
        "                        guarda como cuenta del login la de la conexión dada\n"
        "  db-account [--db-user USUARIO]\n"
        "                        guarda la cuenta de base de datos con que el login reconecta\n"
        "                        (renglón de parámetros, password cifrado): la de la conexión dada,\n"
        "                        o USUARIO con su password leído de la entrada estándar; antes\n"
        "                        comprueba que la cuenta abre la base (solo PostgreSQL)\n"
        "  config write ARCHIVO [--data-folder CARPETA]\n"
        "                        escribe la conexión dada en un krv3.conf (credencial cifrada)\n"
        "  security status       dice si se usan el password maestro, el inicial o la llave de\n"
        "                        cifrado de fábrica (necesita --config ARCHIVO)\n"
        "  security master-password | initial-password\n"
        "                        password propio del administrador integrado, leído de la entrada\n"
        "                        estándar; se guarda como resumen PBKDF2 en el archivo\n"
        "  security builtin-admin on|off\n"
        "                        activa o desactiva el administrador integrado del login\n"
        "  security cipher-key   llave de cifrado propia (leída de la entrada estándar): cifra de\n"
        "                        nuevo los passwords de usuarios, la cuenta de base de datos y los\n"
        "                        del archivo, en una sola transacción\n"
        "  user add USERID --name NOMBRE [--type TIPO] [--access POSICIONES] [--office OFICINAS]\n"
        "           [--cia CIA] [--work-type TIPOOBRA] [--inactive]\n"
        "                        el password se lee de la entrada estándar; TIPO es ADMINISTRADOR,\n"
        "                        SUPERVISOR u OPERADOR (por omisión); oficinas, compañía y tipo de\n"
        "                        obra deben existir en sus catálogos\n"
        "  user passwd USERID    nuevo password desde la entrada estándar\n"
        "  user list\n"
        "  verify [--repair]     recalcula lo derivado y lista diferencias; --repair las corrige\n"
        "  info                  conexión y versión del esquema\n"
        "  report export --system S --module M --report R --out ARCHIVO [--key CLAVE]\n"
        "           [--filter TEXTO] [--filter2 TEXTO]\n"
        "                        genera un reporte del catálogo: PDF, o los renglones de detalle\n"
        "                        en CSV, HTML, TXT o XLSX según la extensión de ARCHIVO\n"
        "  contract add ARCHIVO|-\n"
        "                        agrega un contrato desde JSON (columnas del encabezado y detalles\n"
        "                        como listas nombradas por su tabla: KRVContratoObra,\n"
        "                        KRVContratoCuenta, KRVContratoSubCuenta, KRVContratoSubSubCuenta,\n"
        "                        KRVContratoSubSubCuentaA, KRVContratoDoc, KRVContratoAnexo,\n"
        "                        KRVContratoCalificacion); imprime la clave Cia-Oficina-Contrato\n"
        "  contract show CLAVE   el contrato guardado en JSON, con detalles y campos calculados\n"
        "  contract refresh CLAVE\n"
        "                        recalcula totales y retenciones del contrato\n"
        "  contract delete CLAVE [--yes]\n"
        "                        borra un contrato CERRADO o CANCELADO sin obras; --yes confirma\n"
        "  order add ARCHIVO|-   agrega una orden de compra desde JSON (columnas de KRVOCC y\n"
        "                        detalles KRVOCD, KRVOCCuenta, KRVOCSubCuenta, KRVOCSubSubCuenta);\n"
        "                        imprime la clave Cia-Oficina-NumOC\n"
        "  order show CLAVE      la orden guardada en JSON, con importes calculados y estatus\n"
        "  order process CLAVE [--yes]\n"
        "  order cancel CLAVE --reason MOTIVO [--yes]\n"
        "  order balance CLAVE --cancel|--save --account CTA-SCTA-SSCTA[-NUM] [--yes]\n"
        "                        cancela o ahorra el saldo pendiente de un renglón de cuentas\n"
        "  order delete CLAVE [--yes]\n"
        "                        borra una orden NP o Cancelada; --yes responde sí a la pregunta\n"
        "  reception add ARCHIVO|-\n"
        "                        agrega una recepción desde JSON (columnas de KRVRecC y detalles\n"
        "                        KRVRecD, KRVRecObra, KRVRecCuenta, KRVRecSubCuenta,\n"
        "                        KRVRecSubSubCuenta); imprime la clave Cia-Oficina-NumRec\n"
        "  reception show CLAVE  la recepción guardada en JSON, con importes calculados y estatus\n"
        "  reception process CLAVE --cash --form FORMA [--bank BANCO] [--reference REF]\n"
        "                        [--authorize] [--yes]\n"
        "  reception process CLAVE --credit [--authorize] [--yes]\n"
        "                        --authorize responde sí a las preguntas de presupuesto excedido\n"
        "  reception cancel CLAVE --reason MOTIVO [--yes]\n"
        "  reception delete CLAVE [--yes]\n"
        "                        borra una recepción Pendiente o Cancelada\n"
        "  payment add CLAVE-REC --amount MONTO [--date dd/MM/yyyy]\n"
        "                        programa un pago; imprime la clave Cia-Oficina-NumRec-Pago\n"
        "  payment show CLAVE-REC\n"
        "                        los pagos de la recepción, su Pagado, Saldo y Estatus\n"
        "  payment pay CLAVE-PAGO --amount MONTO [--form FORMA] [--bank BANCO] [--reference REF]\n"
        "  payment postdate CLAVE-PAGO --date dd/MM/yyyy [--reference REF]\n"
        "  payment cancel CLAVE-PAGO --reason MOTIVO\n"
        "  payment delete CLAVE-PAGO [--yes]\n"
        "                        borra un pago que no esté Pagado (uno pagado se cancela)\n"
        "  works refresh [--work OFICINA-OBRA]\n"
        "                        recalcula comprometido, por pagar y ejercido de la obra (o de todas)\n"
        "                        desde órdenes, recepciones y contratos; una transacción por obra\n"
        "\n"
        "Salida: 0 bien, 1 falló o hay diferencias, 2 uso incorrecto, 3 sin base de datos,\n"
        "        4 estado incorrecto (sin esquema, esquema ya existente, o motor distinto del pedido).\n");
}

} // namespace krv3
