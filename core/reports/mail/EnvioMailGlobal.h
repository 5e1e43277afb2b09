#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace krv3 {

class UiPort;

// One row of the list a mass send walks: its key and its e-mail column as read (null
// when the column is null).
struct DestinoMail {
    QString clave;
    QVariant email;
};

// The text every destination receives.
struct MensajeGlobal {
    QString titulo;
    QStringList lineas;
    QStringList attachments; // full paths
};

struct ResultadoEnvioGlobal {
    int enviados = 0;
    int fallidos = 0;
    int omitidos = 0;      // null e-mail
    bool detenido = false; // the user stopped between messages
};

// Sends one message per row, in order: a null e-mail is skipped silently, anything else
// (an empty text included) goes to the sender, which reports its own refusals; a false
// answer adds "No fué Posible Enviar Email a Proveedor: " + Clave and the loop goes on.
// Progress is shown per row and the user may stop between two messages.
using EnviaMailFn = std::function<bool(const QString& para, const MensajeGlobal& mensaje)>;
ResultadoEnvioGlobal EnviaMailGlobal(UiPort& ui, const QList<DestinoMail>& destinos,
                                     const MensajeGlobal& mensaje, const EnviaMailFn& envia);

} // namespace krv3
