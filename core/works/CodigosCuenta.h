#pragma once

namespace krv3 {

class Dataset;
struct Parametros;

// The codes of a three-level account tree, shared by every table that names an account of a
// work: the work's own tree, a contract's, and the distribution of orders and receptions.

// The code column of a level: "Cuenta", "SubCuenta", "SubSubCuenta".
const char* columnaCodigo(int nivel);
// The width a level's code is padded to (the SICDigitos… parameters).
int digitosCodigo(const Parametros& p, int nivel);
// Pads the codes of levels 1 to hastaNivel of the current row with zeros on the left.
void rellenaCodigos(const Parametros& p, Dataset& ds, int hastaNivel);
// A distribution row given in dollars only: Monto takes its pesos at the row's TipoCambio.
void montoDesdeDolares(Dataset& ds);

} // namespace krv3
