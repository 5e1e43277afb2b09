#pragma once

#include "AdminOptions.h"

#include "core/data/DocumentoJson.h"
#include "core/data/UiPort.h"

#include <QJsonObject>
#include <QString>

namespace krv3 {

class AppContext;

// What the document commands share: the screen is standard error, and a question is answered
// by the command's --yes flag; a command that takes --authorize answers the budget questions
// with it instead.
class ConsolaUiPort : public UiPort {
  public:
    explicit ConsolaUiPort(bool si) : si_(si) {}
    ConsolaUiPort(bool si, bool autoriza) : si_(si), presupuestoAparte_(true), autoriza_(autoriza) {}
    void message(const QString& text) override { escribe(text); }
    void error(const QString& text) override { escribe(text); }
    bool confirm(const QString& text, const QString& = QString()) override;
    void beep() override {}
    int choose(const QString&, const QStringList&) override { return -1; }
    void wait(int) override {}
    int mensajes = 0;

  private:
    void escribe(const QString& text);
    bool si_;
    bool presupuestoAparte_ = false;
    bool autoriza_ = false;
};

// Who acts: the --user row (its access positions, company, offices and work type), or the
// built-in administrator of the settings. Empty when it may act, else why not.
QString cargaUsuarioConsola(AppContext& ctx, const AdminOptions& o);

// One JSON object from a file or, for "-", from standard input; false with *error saying why.
bool leeDocumentoConsola(const QString& file, QJsonObject* out, QString* error);

// "krv3-admin: message" on standard error; returns code.
int falla(int code, const QString& message);

// `add` of a document command: a document that gives a column the rules and services assign
// (numbers, states, amounts) is refused before anything is read; otherwise the document is stored
// through its rules, antes checking the header first, and its key is printed "A-B-C". Returns
// the exit code.
int agregaDocumentoConsola(AppContext& ctx, const DescripcionDocumento& d, const QJsonObject& doc,
                           const QStringList& asignadas, const std::function<bool(Dataset&)>& antes);

} // namespace krv3
