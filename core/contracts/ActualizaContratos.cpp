/*
 * Refreshes the stored totals of a list of contracts, lists the contracts tied to one work,
 * formats the end-of-run message and toggles one survey flag of a contract. The refresh loop first
 * asks the progress callback. It then checks that the contract still exists and calls
 * ActualizaTotalesContrato, counting only calls that return true. The flag toggle reads the
 * current value and writes its opposite with bound key values.
 */
#include "core/contracts/ActualizaContratos.h"

#include "core/data/AppContext.h"
#include "core/data/Database.h"
#include "core/data/GrabaRegistro.h"

#include <QSqlQuery>

namespace krv3 {

namespace {
QString L(const char* s) {
    return QString::fromUtf8(s);
}

bool existe(Database& db, const ClaveContrato& k) {
    return db.scalar(L("SELECT COUNT(*) FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?"),
                     {k.Cia, k.Oficina, k.Contrato})
               .toInt() > 0;
}
} // namespace

int ActualizaContratos(AppContext& ctx, const std::vector<ClaveContrato>& contratos,
                       const ProgresoContratos& progreso) {
    int n = 0;
    const int total = int(contratos.size());
    for (int i = 0; i < total; ++i) {
        const ClaveContrato& k = contratos[size_t(i)];
        // The callback is optional, and an empty std::function skips the check. A false answer
        // ends the loop and returns the count reached so far.
        if (progreso && !progreso(k, i, total)) break;
        bool hay = false;
        try {
            hay = existe(ctx.db, k);
        } catch (const DbError& e) {
            reportaErrorBD(ctx, L("Error al Actualizar Totales de Contrato: ") + k.texto(), e);
            // A failed existence check is reported and that contract skipped, so one database
            // error does not end the run.
            continue;
        }
        // A contract deleted since the list was made is skipped without a message and not counted.
        if (hay && ActualizaTotalesContrato(ctx, k)) ++n;
    }
    return n;
}

std::vector<ClaveContrato> ContratosDeObra(Database& db, const QString& oficina, const QString& obra) {
    std::vector<ClaveContrato> out;
    QSqlQuery q = db.exec(L("SELECT Cia, Oficina, Contrato FROM KRVContratoObra WHERE Oficina = ? AND Obra = ? "
                            "ORDER BY Cia, Oficina, Contrato"),
                          {oficina, obra});
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

QString MensajeContratosActualizados(int n) {
    return L("Proceso Terminado. Se Actualizaron ") + QString::number(n) + L(" Contratos");
}

bool MarcaDesmarcaEncuesta(AppContext& ctx, const ClaveContrato& k, MarcaEncuesta campo) {
    // Only the column name is spliced into the SQL, and it is one of two fixed literals. The key
    // values stay bound.
    const QString columna = campo == MarcaEncuesta::EncuestaTM ? L("EncuestaTM") : L("Encuesta");
    try {
        const QVariant actual =
            ctx.db.scalar(L("SELECT COALESCE(%1, 0) FROM KRVContrato WHERE Cia = ? AND Oficina = ? AND Contrato = ?")
                              .arg(columna),
                          {k.Cia, k.Oficina, k.Contrato});
        // No row for the key gives an invalid value, and that case beeps and shows the message
        // instead of updating.
        if (!actual.isValid() || actual.isNull()) {
            ctx.ui.beep();
            ctx.ui.message(L("Error al marcar Contrato"));
            return false;
        }
        // COALESCE reads a NULL flag as 0. So stored 1 becomes 0, and stored 0 or NULL becomes 1.
        const int nuevo = actual.toInt() != 0 ? 0 : 1;
        ctx.db.execute(L("UPDATE KRVContrato SET %1 = ? WHERE Cia = ? AND Oficina = ? AND Contrato = ?").arg(columna),
                       {nuevo, k.Cia, k.Oficina, k.Contrato});
        return true;
    } catch (const DbError& e) {
        reportaErrorBD(ctx, L("Error al marcar Contrato"), e);
        return false;
    }
}

} // namespace krv3
