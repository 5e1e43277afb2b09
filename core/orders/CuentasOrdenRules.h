#pragma once

#include "core/data/Rules.h"

#include <QString>

namespace krv3 {

class AppContext;

// Record rules of the three levels of an order's distribution (KRVOCCuenta, KRVOCSubCuenta,
// KRVOCSubSubCuenta): the order's key, work and contract, zero amounts and the creation stamp;
// at level 3 the next Num of its sub-account and the peso amount from a dollar amount; the
// level's code padded to its digit count and the change stamp; an account or sub-account with
// rows below it is not deleted; every post and delete of a level-3 row rolls the order's
// distribution up in the same transaction; SaldoPendiente.
class CuentaOrdenRules : public Rules {
  public:
    CuentaOrdenRules(AppContext& ctx, int nivel) : ctx_(ctx), nivel_(nivel) {}

    static QString tabla(int nivel);

    void onNewRecord(Dataset& ds) override;
    void beforePost(Dataset& ds) override;
    PostErrorAction onPostError(Dataset& ds, const DbError& e) override;
    void afterPost(Dataset& ds) override;
    void beforeDelete(Dataset& ds) override;
    void afterDelete(Dataset& ds) override;
    void calcFields(Dataset& ds) override;

  private:
    void numera(Dataset& ds);
    AppContext& ctx_;
    int nivel_; // 1 account, 2 sub-account, 3 sub-sub-account
};

} // namespace krv3
