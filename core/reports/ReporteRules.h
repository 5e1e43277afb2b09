#pragma once

#include "core/data/Rules.h"

namespace krv3 {

class AppContext;

// The record rules of the report catalog (KRVRep) as the report window edits it: a new entry
// belongs to the window's system and module and carries the creation stamps; every post carries
// the change stamps; the file name must name a file inside the data folder.
class ReporteRules : public Rules {
  public:
    ReporteRules(AppContext& ctx, int sistema, int modulo) : ctx_(ctx), sistema_(sistema), modulo_(modulo) {}
    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;

  private:
    AppContext& ctx_;
    int sistema_;
    int modulo_;
};

// The message a refused file name gives.
QString mensajeArchivoReporteInvalido(const QString& reporteArchivo);

} // namespace krv3
