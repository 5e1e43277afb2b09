#pragma once

#include "core/contracts/TotalesContrato.h"
#include "core/data/ReportSource.h"

namespace krv3 {

// What the printed contract reads: taCont, the contract header with its calculated amounts
// (Disponible, EjercidoSRet, ... as the contract's rules compute them); taContObra, its works with
// MontoRevisado; taContSubSubCuenta, its sub-sub-accounts by work and code with MontoRevisado and
// the work's name; taContPartidas, each work followed by its sub-sub-accounts, as the printed
// contract lists them.
ReportSources fuentesReporteContrato(Database& db, const ClaveContrato& clave);

// A contract named on the command line as "Cia-Oficina-Contrato" (the contract number may hold
// dashes itself); an empty key is the first contract of the table.
ClaveContrato claveContratoDeTexto(Database& db, const QString& key);

// The data the contract editor hands its reports ("Table taCont"), for krv3-admin report export.
void registraReportesContratos();

} // namespace krv3
