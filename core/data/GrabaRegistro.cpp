/*
 * Turns database errors into messages for the user, and posts a dataset's record with that
 * handling. DescribeErrorBD chooses a text by the error's kind; for the Other kind it searches the
 * database's own text. reportaErrorBD shows that text through the context and traces the raw one.
 * grabaRegistro posts the record: a database refusal goes through reportaErrorBD, while a rule's
 * refusal only hands back its field.
 */
#include "core/data/GrabaRegistro.h"

#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/DbError.h"
#include "core/data/UiPort.h"

#include <QRegularExpression>

namespace krv3 {

namespace {

// Date and timestamp key columns are formatted with Formato::fecha. Every other column uses the
// dataset's text.
QString valorClave(const Dataset& ds, const QString& column) {
    const ColumnDef* c = ds.table().column(column);
    if (c && (c->type == ColumnType::Date || c->type == ColumnType::Timestamp)) {
        return Formato::fecha(ds.date(column));
    }
    return ds.text(column);
}

// The column a NOT NULL refusal names, on either engine.
QString columnaNula(const QString& text) {
    // SQLite reports "NOT NULL constraint failed: table.column" and PostgreSQL reports "null value
    // in column "column"". Capture group 1 holds the column in both.
    static const QRegularExpression sqlite(QStringLiteral("NOT NULL constraint failed: [\\w]+\\.(\\w+)"));
    static const QRegularExpression pg(QStringLiteral("null value in column \"(\\w+)\""));
    for (const QRegularExpression* re : {&sqlite, &pg}) {
        const QRegularExpressionMatch m = re->match(text);
        if (m.hasMatch()) return m.captured(1);
    }
    return QString();
}

} // namespace

QString DescribeErrorBD(const DbError& e, const Dataset* ds) {
    switch (e.kind()) {
    case DbError::Kind::KeyViolation: {
        QString texto = QStringLiteral("Ya Existe un Registro con la Misma Clave");
        // With a dataset that has a key, each key column is named with its current value, e.g.
        // "(Clave: 000042)". Otherwise only the general sentence is given.
        if (ds && !ds->table().key.isEmpty()) {
            QStringList partes;
            for (const QString& k : ds->table().key)
                partes << k + QStringLiteral(": ") + valorClave(*ds, k);
            texto += QStringLiteral(" (") + partes.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return texto + QStringLiteral(". No se Grabó. Verificar...");
    }
    case DbError::Kind::RecordChanged:
        // The data layer's own text, which users of the suite know and report by these words.
        return QLatin1String(RecordChangedText);
    case DbError::Kind::Connection:
        return QStringLiteral("Se Perdió la Conexión con la Base de Datos. No se Grabó. Verificar...");
    case DbError::Kind::Other:
        break;
    }
    // Other errors are recognised by their text, in this order: a NOT NULL column, a foreign key,
    // a text too long, a number out of range, a lock. The first match wins, and anything unmatched
    // gets the general sentence. For example, null value in column "nombre" gives "Falta Capturar
    // nombre. No se Grabó. Verificar...".
    QString columna = columnaNula(e.text());
    if (ds && !columna.isEmpty())
        if (const ColumnDef* c = ds->table().column(columna)) columna = c->name; // as the table spells it
    if (!columna.isEmpty())
        return QStringLiteral("Falta Capturar %1. No se Grabó. Verificar...").arg(columna);
    if (e.text().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive) ||
        e.text().contains(QLatin1String("foreign key"), Qt::CaseInsensitive))
        return QStringLiteral("El Registro está Ligado a Otra Información. No se Grabó. Verificar...");
    if (e.text().contains(QLatin1String("too long"), Qt::CaseInsensitive))
        return QStringLiteral("Un Texto Excede el Largo Permitido. No se Grabó. Verificar...");
    if (e.text().contains(QLatin1String("out of range"), Qt::CaseInsensitive) ||
        e.text().contains(QLatin1String("overflow"), Qt::CaseInsensitive))
        return QStringLiteral("Un Número Excede el Valor Permitido. No se Grabó. Verificar...");
    if (e.text().contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
        e.text().contains(QLatin1String("busy"), Qt::CaseInsensitive) ||
        e.text().contains(QLatin1String("deadlock"), Qt::CaseInsensitive))
        return QStringLiteral("La Base de Datos está Ocupada por Otro Usuario. Intente de Nuevo...");
    return QStringLiteral("La Base de Datos Rechazó la Operación. Verificar...");
}

void reportaErrorBD(AppContext& ctx, const QString& mensaje, const DbError& e, const Dataset* ds) {
    ctx.reportaError(mensaje, DescribeErrorBD(e, ds));
    // For the support staff: the database's own words, and the statement when there is one.
    ctx.rastreo.EscribeRastreo(QStringLiteral("Error de Base de Datos: ") + e.text());
}

bool grabaRegistro(Dataset& ds, AppContext& ctx, const QString& mensaje, QString* campo) {
    // Cleared first so a field from an earlier refusal never survives a later success or database
    // refusal.
    if (campo) campo->clear();
    try {
        ds.post();
        return true;
    } catch (const Abort& a) {
        if (campo) *campo = a.campo();
        return false;
    } catch (const DbError& e) {
        // Exceptions of any other type are not caught here and reach the caller.
        reportaErrorBD(ctx, mensaje.isEmpty() ? QString::fromUtf8(MensajeErrorGrabar) : mensaje, e, &ds);
        return false;
    }
}

} // namespace krv3
