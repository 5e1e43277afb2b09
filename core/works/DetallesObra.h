#pragma once

#include "core/common/Money.h"
#include "core/data/Rules.h"

#include <QString>
#include <QVariant>

namespace krv3 {

class AppContext;

// The message of a control sheet asked for on a work whose budget is not authorized yet.
inline const char* const FichaSinAutorizar =
    "No ha sido Autorizado el Presupuesto de la Obra. No Factible...";

// Record rules of the budget control sheets of a work (KRVObraFicha): one sheet per contract or
// change order charged to the work, numbered 1, 2, ... per work, each carrying what the earlier
// sheets committed. Whichever window or tool adds a sheet, the work must have an authorized budget.
class FichaObraRules : public Rules {
  public:
    explicit FichaObraRules(AppContext& ctx) : ctx_(ctx) {}

    void beforeInsert(Dataset& ds) override; // position 50; the master work authorized
    // The work's name and amounts, the server date, the next number, the amount committed by
    // the earlier sheets and the signatures of the last one.
    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void beforeDelete(Dataset& ds) override; // position 51
    void calcFields(Dataset& ds) override;

  private:
    void llena(Dataset& ds);
    bool numera(Dataset& ds);
    void verificaAutorizada(const QVariant& oficina, const QVariant& obra);
    AppContext& ctx_;
    Money acumuladoCalculado_; // MontoAcumulado as the rules set it on the new sheet
};

// The amounts of a control sheet and what is derived from them: the amount of the sheet is the
// change order's when OrdenCambio > 0, else the contract's.
struct ImportesFicha {
    Money presupuestoOriginal, presupuestoAgregado, montoAcumulado, monto, ordenCambioMonto;
    qint64 ordenCambio = 0;
};
struct CalculoFicha {
    Money presupuestoTotal;
    Money disponibleAntesContrato;
    Money montoContratoOC;
    Money montoAcumuladoDespuesContrato;
    Money disponibleDespuesContrato;
};
CalculoFicha CalculaFicha(const ImportesFicha& i);

// Record rules of the budgets authorized per year for the matrix (KRVObraPresupuestoA).
class PresupuestoAnualObraRules : public Rules {
  public:
    explicit PresupuestoAnualObraRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override; // Age = the work's MatrizAge, amounts 0
    // The work needs its matrix year, and no year before it is taken.
    void beforePost(Dataset& ds) override;

  private:
    AppContext& ctx_;
};

// Record rules of the documents attached to a work (KRVObraDoc): the next number of the work
// and the stored name that goes with it.
class ObraDocRules : public Rules {
  public:
    explicit ObraDocRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override; // a row whose key was typed later is numbered now
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;

  private:
    bool numera(Dataset& ds);
    AppContext& ctx_;
};

// "Obra-" + office + "-" + work + "-" + the document number as two digits + the extension with
// its dot (".pdf", or empty). Only letters, digits, '-' and '_' of the office and the work, and
// the extension's letters and digits, reach the name, so it never leaves the documents folder.
QString NombreDocumentoObra(const QString& oficina, const QString& obra, qint64 documento,
                            const QString& extension);

} // namespace krv3
