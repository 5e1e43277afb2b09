#pragma once

#include "core/data/Dataset.h"

#include <functional>

namespace krv3 {

// The post-error rule of a numbered document: when another user stored the same number
// meanwhile (a key violation on insert), the record draws the next number and the post is
// tried again; any other failure, or a number that cannot be drawn, fails the post.
inline Rules::PostErrorAction reintentaConOtroNumero(const Dataset& ds, const DbError& e,
                                                     const std::function<bool()>& numera) {
    if (e.kind() != DbError::Kind::KeyViolation || ds.state() != Dataset::State::Insert)
        return Rules::PostErrorAction::Fail;
    try {
        return numera() ? Rules::PostErrorAction::Retry : Rules::PostErrorAction::Fail;
    } catch (const DbError&) {
        return Rules::PostErrorAction::Fail;
    }
}

} // namespace krv3
