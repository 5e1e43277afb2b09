#pragma once

#include "core/common/Money.h"
#include "core/data/Rules.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace krv3 {

class AppContext;
class Database;

// Record rules of the contract header (KRVContrato), whichever window or tool edits it: the
// defaults of a new contract, the date check, the required fields, the number drawn from the
// company's counter for the contract's year, stamps and audit rows, the works guard and the
// cascade of a delete, and the calculated amounts.
class ContratoRules : public Rules {
  public:
    explicit ContratoRules(AppContext& ctx) : ctx_(ctx) {}

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override; // refused while the contract has works
    void afterDelete(Dataset& ds) override;  // audit and the contract's detail rows
    void calcFields(Dataset& ds) override;

  private:
    AppContext& ctx_;
    QString audit_;
};

// The number of a new contract: the first two characters of the company, the last two digits
// of the year, the company's counter for that year in three digits and the code (Clave) of the
// contract type: "AB-24-001-OB"; a type without a KRVContratoTipo row leaves the code empty
// ("AB-24-001-"), a blank code gives "0".
QString NumeroContrato(const QString& cia, int year, qint64 folio, const QString& clave);
// Draws the next number of the company's counter for the year and builds the contract number;
// nothing when the counter could not be drawn (the user has been told).
std::optional<QString> AsignaNumeroContrato(AppContext& ctx, const QString& cia, const QDate& fecha,
                                            const QString& tipoContrato);
// A number typed for a new contract: empty when it can be used, else why not (not empty, not
// "NA", at most 15 characters, not taken by another contract of the company).
QString VerificaNumeroContrato(Database& db, const QString& cia, const QString& numero);

// The amounts a contract carries and what is derived from them (never stored).
struct ImportesContrato {
    std::optional<Money> monto, montoAgregado, comprometido, pagado, montoRevisado;
    std::optional<Money> montoDolares, montoDolaresAgregado, montoDolaresEjercido, montoDolaresComprometido;
    std::optional<Money> retencionIVA, retencionISR, retencionFG, amortizadoFG;
    std::optional<double> ivaPorc, anticipoPorc, retencionPorc, paridad;
};
struct CalculoContrato {
    // Each value is set only when its step was computed.
    std::optional<Money> montoSIva, montoDolaresSIva, anticipoMonto, retencionMonto, ivaMonto;
    std::optional<Money> ivaMontoDolares, anticipoMontoDolares, retencionMontoDolares;
    std::optional<Money> disponible, comprometidoSRet, ejercidoSRet, disponibleSRet, disponible2;
    std::optional<Money> montoDolaresRevisado, montoDolaresRestante, disponibleDolares;
    std::optional<Money> retencionIVADolares, retencionISRDolares, amortizadoFGDolares, retencionFGDolares;
    std::optional<Money> montoDolaresComprometidoSRet;
    std::optional<double> porcEjercido, porcDisponible, porcEjercidoSRet, porcDisponibleSRet;
    std::optional<double> porcDolaresEjercido, porcDolaresRestante;
    bool estatusDisponible = false; // Disponible not below minus one cent
    bool fallo = false;             // a value was missing or a division impossible
};
CalculoContrato CalculaContrato(const ImportesContrato& i);

// Record rules of the files attached to a contract (KRVContratoDoc): the next number of the
// contract and the stored name "Cont-" + contract + "-" + two digits.
class ContratoDocRules : public Rules {
  public:
    explicit ContratoDocRules(AppContext& ctx) : ctx_(ctx) {}
    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;

  private:
    bool numera(Dataset& ds);
    AppContext& ctx_;
};

// The stored name of a contract's document; only letters, digits, '-' and '_' of the contract
// number reach it, so it never leaves the documents folder.
QString NombreDocumentoContrato(const QString& contrato, qint64 documento);

// Record rules of the annexes a contract requires (KRVContratoAnexo): the next number, and after
// every change whether all annexes of the contract were delivered (false with none).
class ContratoAnexoRules : public Rules {
  public:
    explicit ContratoAnexoRules(AppContext& ctx) : ctx_(ctx) {}
    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;

  private:
    bool numera(Dataset& ds);
    AppContext& ctx_;
};

// Recomputes FormatoAnexosCompletos of one contract from its annexes. Throws DbError.
void ActualizaAnexosCompletos(Database& db, const QVariant& cia, const QVariant& oficina,
                              const QVariant& contrato);

// Record rules of the qualification surveys of a contract (KRVContratoCalificacion): the next
// folio, the contract's supplier, stamps, and after every change the contract's survey summary.
class ContratoCalificacionRules : public Rules {
  public:
    explicit ContratoCalificacionRules(AppContext& ctx) : ctx_(ctx) {}
    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;

  private:
    bool numera(Dataset& ds);
    AppContext& ctx_;
};

// The survey summary of one contract: Encuesta, the date of its latest survey and the average
// score with four decimals; no surveys reset all three. Throws DbError.
void ActualizaResumenEncuestas(Database& db, const QVariant& cia, const QVariant& oficina,
                               const QVariant& contrato);

// Deletes the current contract of the dataset with its works guard, and every detail row but
// the surveys, in one transaction. False when refused or failed (nothing is deleted).
bool EliminaContrato(AppContext& ctx, Dataset& contratos);

} // namespace krv3
