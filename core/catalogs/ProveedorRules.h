#pragma once

#include "core/common/Money.h"
#include "core/data/DocumentosAdjuntos.h"
#include "core/data/Rules.h"
#include "core/data/Verificacion.h"

#include <QString>

#include <vector>

namespace krv3 {

class AppContext;
class Database;

// Record rules of the supplier catalog (KRVProveedor), whichever window edits it.
class ProveedorRules : public Rules {
  public:
    explicit ProveedorRules(AppContext& ctx) : ctx_(ctx) {}

    void beforeInsert(Dataset& ds) override; // position 31
    void onNewRecord(Dataset& ds) override;  // defaults from the parameter row
    void beforePost(Dataset& ds) override;   // office, payee, stamps and the office's number
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;    // audit row, once the row is stored
    void beforeDelete(Dataset& ds) override; // position 32, no balance left
    void afterDelete(Dataset& ds) override;

  private:
    bool asignaClave(Dataset& ds);
    AppContext& ctx_;
    bool inserting_ = false;
    bool numbered_ = false; // the key came from the office's counter, not from the user
};

// One movement of a supplier's balance. Monto is signed: positive raises the balance.
struct MovimientoSaldo {
    QString tipo; // "RECEPCION", "PAGO", "NCREDITO" move a balance; any other type does not
    QString cia;
    int pago = 0;
    QString ncredito;
    QString factura;
    QString recepcion;
    double tipoCambio = 0;
    QString moneda; // "PESOS", "DOLARES", "EUROS"
    Money monto;
    QString concepto;
    QString proveedor;
    QString oficina;
};

// Moves the balance of the movement's currency by a relative update and writes its ledger
// row (KRVProveedorMS), both in one transaction. UltimoMov is stamped even when no balance
// moves. False, after telling the user, when nothing could be stored.
bool ActualizaSaldoProveedor(AppContext& ctx, const MovimientoSaldo& mov);

// A new line of an order or a reception takes its VAT and withholding percents from its supplier
// (of the document's office); it keeps its defaults when there is no such supplier. Throws
// DbError.
void PorcentajesProveedor(Database& db, Dataset& linea, const QString& oficina, const QString& proveedor);

// Sums of a supplier's ledger in one currency.
struct TotalesMovimientos {
    Money cargos;
    Money abonos;
    Money diferencia() const { return cargos - abonos; }
};
TotalesMovimientos TotalesMovimientosProveedor(Database& db, const QString& oficina, const QString& proveedor,
                                               const QString& moneda);
// "Cálculo de Movimientos Registrados": one three-line message for PESOS and one for DOLARES.
void MuestraMovimientosRegistrados(AppContext& ctx, const QString& oficina, const QString& proveedor);

// Record rules of a supplier's surveys (KRVProveedorCalificacion); the last survey posted
// gives the supplier its rating and survey date.
class ProveedorCalificacionRules : public Rules {
  public:
    ProveedorCalificacionRules(AppContext& ctx, Dataset& proveedor) : ctx_(ctx), prov_(proveedor) {}

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;

  private:
    bool asignaFolio(Dataset& ds);
    AppContext& ctx_;
    Dataset& prov_;
};

// Record rules of a supplier's documents (KRVProveedorDoc).
class ProveedorDocRules : public Rules {
  public:
    ProveedorDocRules(AppContext& ctx, Dataset& proveedor) : ctx_(ctx), prov_(proveedor) {}

    void onNewRecord(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;

  private:
    bool asignaDocumento(Dataset& ds);
    AppContext& ctx_;
    Dataset& prov_;
};

// "Prov-" + office + "-" + supplier + "-" + number as two digits + extension (".pdf" or empty).
// Only letters, digits, '-', '_' and one '.' before the extension ever reach the name.
QString NombreDocumentoProveedor(const QString& oficina, const QString& proveedor, qint64 documento,
                                 const QString& extension);
// The supplier's documents for the shared attach and delete procedure (DocumentosAdjuntos.h).
const TipoDocumentoAdjunto& TipoDocumentoProveedor();

// Appends a document row to docs for the file the user chose and copies the file into the
// documents folder (FotoDirectorioLocal) under the row's name, never overwriting. The row and
// the copy are stored together or not at all.
bool AgregaDocumentoProveedor(AppContext& ctx, Dataset& docs, const QString& archivo);
// The full path of a stored document name inside the documents folder; empty when the name
// could reach anything outside it.
QString RutaDocumentoProveedor(const QString& carpeta, const QString& nombre);
// Deletes the current document row and its file together.
bool BorraDocumentoProveedor(AppContext& ctx, Dataset& docs);

// Consistency check: each supplier's three balances against the sums of its ledger.
std::vector<Diferencia> verificaSaldosProveedores(Database& db, bool repair);

} // namespace krv3
