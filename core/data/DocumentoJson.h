#pragma once

#include "core/data/TableDef.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace krv3 {

class AppContext;
class Dataset;

// A detail table of a document: the table (also the name of its array in the document), the
// table it follows (the header's or an earlier detail's) and the columns that link it there.
struct DetalleDocumento {
    QString tabla;
    QString maestro;
    QStringList enlace;
    QStringList calculados; // calculated fields its rules give, shown with each row
};

// A business document as one JSON object: the header table's columns, and each detail table as
// an array of row objects named by the table. Every row goes through the table's registered
// record rules (defaults, checks, numbers, stamps, audit), so a document read from a file is
// stored exactly as a window would store it.
struct DescripcionDocumento {
    QString tabla;
    QStringList calculados;                 // the header's calculated fields
    std::vector<DetalleDocumento> detalles; // in storing order: masters before their details
};

class DocumentoJson {
  public:
    struct Resultado {
        bool ok = false;
        QVariantList clave; // the stored header's key, in key order
        QString error;      // when the document itself is wrong (the rules speak for themselves)
    };

    // Stores a new document in one transaction: the header (its rules' defaults, then the
    // document's values, then antesDeGrabar, which may refuse), then every detail row under
    // its master row. A detail row names its master row by the link columns the header does
    // not give (Obra for an account of a contract's work). Anything refused or failed leaves
    // nothing stored.
    static Resultado agrega(AppContext& ctx, const DescripcionDocumento& d, const QJsonObject& documento,
                            const std::function<bool(Dataset&)>& antesDeGrabar = {});

    // The stored document: the header's columns and calculated fields, and every detail table's
    // rows of that header, each with its calculated fields. Empty when the header does not exist.
    static QJsonObject lee(AppContext& ctx, const DescripcionDocumento& d, const QVariantList& clave);

    // A document's value for a column, taken exactly or refused (*error says why): texts within
    // their length, whole numbers, amounts with at most four decimals (a number or a text),
    // dates as dd/MM/yyyy or yyyy-MM-dd, times as HH:mm or HH:mm:ss, yes/no as true/false or 0/1.
    static QVariant valorDe(const ColumnDef& columna, const QJsonValue& valor, QString* error);
    // A stored value as the document shows it: amounts and numbers as numbers, dates dd/MM/yyyy.
    static QJsonValue aJson(ColumnType tipo, const QVariant& valor);
};

} // namespace krv3
