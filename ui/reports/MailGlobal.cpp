/*
 * Runs a mass mail send: it asks for the kind of send, then for the message, then for the rows of
 * that kind, and sends each through one hidden compose window. The two dialogs are std::function
 * members set to the real dialogs here and can be reassigned before envia.
 */
#include "ui/reports/MailGlobal.h"

#include "core/data/AppContext.h"
#include "ui/reports/TfmMailForm.h"
#include "ui/reports/TfmSeleccMail.h"
#include "ui/reports/TfmVLMMailMsg.h"

namespace krv3 {

MailGlobal::MailGlobal(AppContext& ctx) : ctx_(ctx) {
    eligeTipo = [](QWidget* parent) {
        TfmSeleccMail d(parent);
        // Anything but Accepted becomes -1, which envia treats as a cancel.
        return d.exec() == QDialog::Accepted ? int(d.opcion()) : -1;
    };
    // Captures this to reach ctx_, so the function must not outlive this object.
    pideMensaje = [this](QWidget* parent, MensajeGlobal& m) {
        TfmVLMMailMsg d(ctx_, parent);
        if (d.exec() != QDialog::Accepted) return false;
        m = MensajeGlobal{d.titulo(), d.lineas(), d.attachments()};
        return true;
    };
}

bool MailGlobal::enviaCon(TfmMailForm& form, const QString& para, const MensajeGlobal& mensaje) {
    form.setPara(para);
    form.setTitulo(mensaje.titulo);
    form.setCuerpo(mensaje.lineas);
    form.setAttachments(mensaje.attachments);
    return form.EnviaEmail();
}

ResultadoEnvioGlobal MailGlobal::envia(QWidget* parent,
                                       const std::function<QList<DestinoMail>(int opcion)>& rowsFor) {
    ResultadoEnvioGlobal none;
    const int opcion = eligeTipo(parent);
    if (opcion < 0) return none;
    MensajeGlobal mensaje;
    if (!pideMensaje(parent, mensaje)) return none;
    // Rows are asked for only after both dialogs were accepted.
    const QList<DestinoMail> rows = rowsFor(opcion);
    // One compose window, never shown, carries every message.
    TfmMailForm form(ctx_, parent);
    // The form lives on the stack, so letting it delete itself on close would delete a stack
    // object.
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    return EnviaMailGlobal(ctx_.ui, rows, mensaje, [&](const QString& para, const MensajeGlobal& m) {
        return enviaCon(form, para, m);
    });
}

} // namespace krv3
