/*
 * Converts a business document held as one JSON object to and from rows of a header table and its
 * detail tables. agrega splits the object's keys into header columns and detail arrays, checks
 * their shape and, inside one Transaction, appends and posts the header, then each detail's rows
 * under their master row. valorDe turns each JSON value into the column's type or gives an error
 * text. lee reads the header by its key and each detail's rows, writing them through filaJson and
 * aJson. A Rechazo, Abort or DbError raised before commit leaves the Transaction uncommitted.
 */
#include "core/data/DocumentoJson.h"

#include "core/common/Captura.h"
#include "core/common/Formatos.h"
#include "core/data/AppContext.h"
#include "core/data/Dataset.h"
#include "core/data/GrabaRegistro.h"
#include "core/data/SchemaCatalog.h"
#include "core/data/ValorColumna.h"

#include <QJsonArray>

#include <cmath>
#include <map>
#include <memory>

namespace krv3 {

namespace {

// Builds a QString from a UTF-8 literal, so accented message texts keep their characters.
QString L(const char* s) {
    return QString::fromUtf8(s);
}

// 2^53: beyond it a JSON number no longer holds every whole number.
constexpr double MaxEntero = 9007199254740992.0;

// Thrown by ponValores and agrega's detail loop to leave the transaction uncommitted; agrega
// copies its text into Resultado::error.
struct Rechazo {
    QString texto;
};

// Writes a row object's values into the dataset's current record; skip: columns not taken.
void ponValores(Dataset& ds, const QJsonObject& fila, const QStringList& skip, const QString& donde) {
    for (auto it = fila.begin(); it != fila.end(); ++it) {
        // Skipped columns are matched without regard to case. For a detail row these are the link
        // columns, whose values the rows must not set.
        if (skip.contains(it.key(), Qt::CaseInsensitive)) continue;
        const ColumnDef* c = ds.table().column(it.key());
        // An unknown key refuses the whole document instead of being ignored.
        if (!c) throw Rechazo{L("No existe la columna %1 en %2.").arg(it.key(), donde)};
        QString error;
        const QVariant v = DocumentoJson::valorDe(*c, it.value(), &error);
        // The message names the place and column, e.g. "X renglón 2, Importe: " followed by
        // valorDe's reason.
        if (!error.isEmpty()) throw Rechazo{donde + L(", ") + c->name + L(": ") + error};
        ds.setValue(c->name, v);
    }
}

} // namespace

QVariant DocumentoJson::valorDe(const ColumnDef& c, const QJsonValue& v, QString* error) {
    error->clear();
    // A JSON null is taken for every column type, with no error. A value of the wrong JSON kind
    // leaves the switch and gets the generic "tipo de valor no válido".
    if (v.isNull()) return QVariant();
    switch (c.type) {
    case ColumnType::Text: {
        if (!v.isString()) break;
        const QString t = v.toString();
        // A length of zero or less means no limit. size() counts UTF-16 units.
        if (c.length > 0 && t.size() > c.length) {
            *error = L("el texto excede %1 caracteres").arg(c.length);
            return {};
        }
        return t;
    }
    case ColumnType::Integer:
    case ColumnType::SmallInt: {
        // Only SmallInt takes a bool (true gives 1, false gives 0); an Integer column refuses it.
        if (c.type == ColumnType::SmallInt && v.isBool()) return v.toBool() ? 1 : 0;
        if (!v.isDouble()) break;
        const double d = v.toDouble();
        // 2.5 fails the floor test and 1e16 is over 2^53. NaN fails because it never equals its
        // floor. Infinity fails the magnitude test.
        if (d != std::floor(d) || std::fabs(d) > MaxEntero) {
            *error = L("debe ser un número entero");
            return {};
        }
        return c.type == ColumnType::SmallInt ? QVariant(int(d)) : QVariant(qint64(d));
    }
    case ColumnType::Money: {
        if (v.isDouble()) {
            const double d = v.toDouble();
            const Money m = Money::fromDouble(d);
            // Only a number that is exactly an amount of four decimals is taken.
            if (!std::isfinite(d) || std::fabs(d) > 1e14 || m.toDouble() != d) {
                *error = L("un importe lleva a lo más 4 decimales");
                return {};
            }
            return QVariant::fromValue(m);
        }
        if (!v.isString()) break;
        // A text amount is read with the signed-amount rule; an empty text counts as invalid here.
        const NumeroCapturado n = LeeNumeroCapturado(v.toString(), ReglaNumero::importeConSigno());
        if (!n.valido || n.vacio) {
            *error = n.error.isEmpty() ? L("importe no válido") : n.error;
            return {};
        }
        return QVariant::fromValue(n.valor);
    }
    case ColumnType::Real: {
        // A non-finite double is refused through the generic type error.
        if (!v.isDouble() || !std::isfinite(v.toDouble())) break;
        return v.toDouble();
    }
    case ColumnType::Date:
    case ColumnType::Timestamp: {
        if (!v.isString()) break;
        const QString t = v.toString().trimmed();
        // yyyy-MM-dd is tried first, then the captured-date reader. A Timestamp gets midnight as
        // its time.
        QDate d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid()) {
            const FechaCapturada f = LeeFechaCapturada(t);
            if (!f.valido || f.vacio) {
                *error = f.error.isEmpty() ? L("fecha no válida (use dd/MM/yyyy)") : f.error;
                return {};
            }
            d = f.fecha;
        }
        return c.type == ColumnType::Date ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
    }
    case ColumnType::Time: {
        if (!v.isString()) break;
        // HH:mm:ss is tried first, so seconds are kept when given.
        QTime t = QTime::fromString(v.toString(), L("HH:mm:ss"));
        if (!t.isValid()) t = QTime::fromString(v.toString(), L("HH:mm"));
        if (!t.isValid()) {
            *error = L("hora no válida (use HH:mm)");
            return {};
        }
        return t;
    }
    }
    *error = L("tipo de valor no válido");
    return {};
}

QJsonValue DocumentoJson::aJson(ColumnType tipo, const QVariant& raw) {
    // The raw value is first normalized by valorDeColumna; null or invalid gives JSON null.
    const QVariant v = valorDeColumna(tipo, raw);
    if (v.isNull() || !v.isValid()) return QJsonValue::Null;
    // A Money variant goes out as a double whatever the column type says.
    if (v.canConvert<Money>() && v.userType() == qMetaTypeId<Money>()) return v.value<Money>().toDouble();
    switch (tipo) {
    case ColumnType::Text:
        return v.toString();
    case ColumnType::Integer:
    case ColumnType::SmallInt:
        return v.toLongLong();
    case ColumnType::Money:
        return Money::fromVariant(v).toDouble();
    case ColumnType::Real:
        return v.toDouble();
    case ColumnType::Date:
        return Formato::fecha(v.toDate());
    case ColumnType::Timestamp:
        return Formato::fecha(v.toDateTime().date()) + L(" ") + v.toDateTime().time().toString(L("HH:mm:ss"));
    case ColumnType::Time:
        return v.toTime().toString(L("HH:mm:ss"));
    }
    return v.toString();
}

DocumentoJson::Resultado DocumentoJson::agrega(AppContext& ctx, const DescripcionDocumento& d,
                                               const QJsonObject& documento,
                                               const std::function<bool(Dataset&)>& antesDeGrabar) {
    Resultado r;
    // Fails through require when the header table is unknown.
    const TableDef& cabezaDef = SchemaCatalog::instance().require(d.tabla);
    // The document's keys: the header's columns and the detail arrays, nothing else.
    QJsonObject cabeza;
    std::map<QString, QJsonArray> filas; // by upper-case detail table
    for (auto it = documento.begin(); it != documento.end(); ++it) {
        // Detail names match without regard to case; if two details share a name, the last one
        // wins.
        const DetalleDocumento* det = nullptr;
        for (const DetalleDocumento& x : d.detalles)
            if (x.tabla.compare(it.key(), Qt::CaseInsensitive) == 0) det = &x;
        // Detail arrays are checked before header columns, so a key naming both is taken as a
        // detail.
        if (det) {
            if (!it.value().isArray()) {
                r.error = L("%1 debe ser una lista de renglones.").arg(det->tabla);
                return r;
            }
            // Every row is checked to be an object before anything touches the database, so a
            // malformed document opens no transaction.
            for (const QJsonValue& f : it.value().toArray())
                if (!f.isObject()) {
                    r.error = L("Cada renglón de %1 debe ser un objeto.").arg(det->tabla);
                    return r;
                }
            // Stored under the upper-case name so the lookup by det.tabla further down finds it
            // whatever case the document used.
            filas[det->tabla.toUpper()] = it.value().toArray();
        } else if (cabezaDef.column(it.key())) {
            cabeza.insert(it.key(), it.value());
        } else {
            r.error = L("No existe la columna ni el detalle %1 en %2.").arg(it.key(), d.tabla);
            return r;
        }
    }

    try {
        Transaction t(ctx.db);
        Dataset header(ctx, d.tabla);
        // The condition matches no row, so append starts a blank record. ponValores runs after
        // append, so the document's values override the rules' defaults.
        header.open(L("1 = 0"));
        header.append();
        ponValores(header, cabeza, {}, d.tabla);
        // A refusal returns before commit, with ok false and an empty error, so the caller shows
        // antesDeGrabar's own reason.
        if (antesDeGrabar && !antesDeGrabar(header)) return r;
        header.post();

        std::map<QString, std::unique_ptr<Dataset>> abiertos; // by upper-case table
        // Each stored detail row's columns as the document typed them and as the rules stored
        // them (a code padded with zeros): a row below names its parent as typed.
        struct Guardada {
            QVariantMap tecleado, guardado;
        };
        std::map<QString, std::vector<Guardada>> guardadas; // by upper-case table
        // Gives the header or a detail already opened earlier in the loop. A detail that names a
        // later one as its master gets null and is refused.
        const auto datasetDe = [&](const QString& tabla) -> Dataset* {
            if (tabla.compare(d.tabla, Qt::CaseInsensitive) == 0) return &header;
            auto it = abiertos.find(tabla.toUpper());
            return it == abiertos.end() ? nullptr : it->second.get();
        };
        // Puts a stored row of `tabla` current, named by columns as the document typed them. A
        // row below another detail (a sub-account under its account) first puts its own master
        // row current, as the dataset holds only the rows of its master's current row.
        std::function<bool(const QString&, const QStringList&, const QVariantList&)> ubica =
            [&](const QString& tabla, const QStringList& columnas, const QVariantList& valores) {
                // Recurses up the chain: for a detail whose master is not the header, its master
                // row is located first, by whichever of its link columns the caller passed.
                Dataset* ds = datasetDe(tabla);
                if (!ds) return false;
                for (const DetalleDocumento& arriba : d.detalles) {
                    if (arriba.tabla.compare(tabla, Qt::CaseInsensitive) != 0 ||
                        arriba.maestro.compare(d.tabla, Qt::CaseInsensitive) == 0)
                        continue;
                    QStringList c2;
                    QVariantList v2;
                    for (const QString& e : arriba.enlace) {
                        const qsizetype i = columnas.indexOf(e);
                        if (i < 0) continue;
                        c2 << e;
                        v2 << valores[i];
                    }
                    ubica(arriba.maestro, c2, v2);
                }
                // First tried with the typed values. If that fails, each stored row whose typed
                // values match (header key columns always match) is tried again with its stored
                // values, so a typed 7 can find a code stored padded.
                bool hallado = ds->locate(columnas, valores);
                for (const Guardada& g : guardadas[tabla.toUpper()]) {
                    if (hallado) break;
                    bool igual = true;
                    for (int i = 0; i < columnas.size() && igual; ++i)
                        igual = cabezaDef.isKey(columnas[i]) || g.tecleado.value(columnas[i]) == valores[i];
                    if (!igual) continue;
                    QVariantList comoGuardado;
                    for (const QString& e : columnas)
                        comoGuardado << (cabezaDef.isKey(e) ? header.value(e) : g.guardado.value(e));
                    hallado = ds->locate(columnas, comoGuardado);
                }
                return hallado;
            };
        for (const DetalleDocumento& det : d.detalles) {
            Dataset* maestro = datasetDe(det.maestro);
            if (!maestro)
                throw Rechazo{
                    L("El detalle %1 sigue a %2, que no se grabó antes.").arg(det.tabla, det.maestro)};
            auto ds = std::make_unique<Dataset>(ctx, det.tabla);
            // The detail must be opened after setMaster, so it follows the master's current row.
            ds->setMaster(maestro, det.enlace);
            ds->open();
            Dataset* detalle = ds.get();
            // Kept even when the document has no rows for it, so a later detail can still follow
            // it.
            abiertos[det.tabla.toUpper()] = std::move(ds);
            const auto it = filas.find(det.tabla.toUpper());
            if (it == filas.end()) continue;
            int n = 0;
            for (const QJsonValue& f : it->second) {
                const QJsonObject fila = f.toObject();
                const QString donde = det.tabla + L(" renglón ") + QString::number(++n);
                // The master row: the header gives its own key, the row names the rest.
                if (maestro != &header) {
                    // Every link column is collected; header key columns take the posted header's
                    // values, which may have been assigned by its rules rather than typed.
                    QStringList columnas;
                    QVariantList valores;
                    for (const QString& e : det.enlace) {
                        columnas << e;
                        if (cabezaDef.isKey(e)) {
                            valores << header.value(e);
                            continue;
                        }
                        const ColumnDef* c = detalle->table().column(e);
                        QString error;
                        const QVariant v = c ? valorDe(*c, fila.value(e), &error) : QVariant();
                        // A link value that is missing, null or unreadable refuses the row.
                        if (!error.isEmpty() || v.isNull())
                            throw Rechazo{donde + L(": falta ") + e + L(", que lo liga a ") + det.maestro +
                                          L(".")};
                        valores << v;
                    }
                    const bool hallado = ubica(det.maestro, columnas, valores);
                    if (!hallado)
                        throw Rechazo{donde + L(": no existe el renglón de ") + det.maestro +
                                      L(" al que se liga.")};
                }
                detalle->append();
                // The columns that link a row to its parent come from the parent row as stored
                // (the header's key, a code the rules padded), never from the row as typed.
                ponValores(*detalle, fila, det.enlace, donde);
                detalle->post();
                // Both forms are kept for ubica. A typed value that fails conversion is kept as a
                // null QVariant and simply matches nothing.
                Guardada g;
                for (const ColumnDef& c : detalle->table().columns) {
                    g.guardado.insert(c.name, detalle->value(c.name));
                    QString error;
                    if (fila.contains(c.name)) g.tecleado.insert(c.name, valorDe(c, fila.value(c.name), &error));
                }
                guardadas[det.tabla.toUpper()].push_back(std::move(g));
            }
        }
        // Commit comes only after every detail row is posted. The key is read from the posted
        // header, so it holds any number the rules assigned.
        t.commit();
        for (const QString& k : cabezaDef.key)
            r.clave << header.value(k);
        r.ok = true;
    } catch (const Rechazo& e) {
        r.error = e.texto;
    } catch (const Abort&) {
        // the rule has said why
    } catch (const DbError& e) {
        reportaErrorBD(ctx, QString::fromUtf8(MensajeErrorGrabar), e);
    }
    return r;
}

namespace {
void filaJson(const Dataset& ds, const QStringList& calculados, QJsonObject* o) {
    for (const ColumnDef& c : ds.table().columns)
        o->insert(c.name, DocumentoJson::aJson(c.type, ds.value(c.name)));
    for (const QString& n : calculados) {
        const QVariant v = ds.calc(n);
        if (v.isNull() || !v.isValid())
            o->insert(n, QJsonValue::Null);
        else if (v.userType() == qMetaTypeId<Money>())
            o->insert(n, v.value<Money>().toDouble());
        else if (v.typeId() == QMetaType::Bool)
            o->insert(n, v.toBool());
        else
            o->insert(n, v.toDouble());
    }
}
} // namespace

// The header is opened with one "= ?" per key column, joined by AND and bound to clave in key
// order.
QJsonObject DocumentoJson::lee(AppContext& ctx, const DescripcionDocumento& d, const QVariantList& clave) {
    const TableDef& cabezaDef = SchemaCatalog::instance().require(d.tabla);
    QStringList cond;
    for (const QString& k : cabezaDef.key)
        cond << k + L(" = ?");
    Dataset header(ctx, d.tabla);
    header.open(cond.join(L(" AND ")), clave);
    QJsonObject o;
    // A negative recNo means no row matched, and the result is an empty object.
    if (header.recNo() < 0) return o;
    filaJson(header, d.calculados, &o);
    for (const DetalleDocumento& det : d.detalles) {
        Dataset ds(ctx, det.tabla);
        QStringList c;
        Binds b;
        // Only link columns that are header key columns filter, so a detail under another detail
        // comes back as all its rows for this header, in one flat array.
        for (const QString& e : det.enlace)
            if (cabezaDef.isKey(e)) {
                c << e + L(" = ?");
                b << header.value(e);
            }
        ds.open(c.join(L(" AND ")), b);
        QJsonArray rows;
        for (int i = 0; i < ds.recordCount(); ++i) {
            ds.moveTo(i);
            QJsonObject row;
            filaJson(ds, det.calculados, &row);
            rows.append(row);
        }
        // Each detail appears under its table name, even with no rows as an empty array.
        o.insert(det.tabla, rows);
    }
    return o;
}

} // namespace krv3
