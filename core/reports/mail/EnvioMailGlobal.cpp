/*
 * Sends one message to each recipient in a list through a send function the caller supplies.
 * Progress is shown per recipient, sent, skipped and failed addresses are counted, and the user
 * can stop the run midway.
 */
#include "core/reports/mail/EnvioMailGlobal.h"

#include "core/data/UiPort.h"

namespace krv3 {

ResultadoEnvioGlobal EnviaMailGlobal(UiPort& ui, const QList<DestinoMail>& destinos,
                                     const MensajeGlobal& mensaje, const EnviaMailFn& envia) {
    ResultadoEnvioGlobal r;
    ui.progressStart(QStringLiteral("Envío de Email Global"), int(destinos.size()));
    for (int i = 0; i < destinos.size(); ++i) {
        const DestinoMail& d = destinos.at(i);
        if (!ui.progress(i, QStringLiteral("Proveedor: ") + d.clave)) {
            r.detenido = true;
            break;
        }
        // Null or invalid email values count in omitidos and are skipped without an error message.
        if (d.email.isNull() || !d.email.isValid()) {
            ++r.omitidos;
            continue;
        }
        if (envia(d.email.toString(), mensaje)) {
            ++r.enviados;
        } else {
            ++r.fallidos;
            ui.error(QStringLiteral("No fué Posible Enviar Email a Proveedor: ") + d.clave);
        }
    }
    // The bar is moved to full only when the run finished. A stopped run ends the progress where
    // it stood.
    if (!r.detenido) ui.progress(int(destinos.size()), QString());
    ui.progressEnd();
    return r;
}

} // namespace krv3
