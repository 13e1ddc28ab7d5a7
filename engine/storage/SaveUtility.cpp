/*
 * Wraps a key-value store so that each save or delete is persisted before it returns, with
 * failures reported as messages rather than exceptions of its own. Empty keys are refused before
 * the store is touched.
 */
#include "engine/storage/SaveUtility.h"

#include "engine/storage/Base64.h"

namespace engine::storage {

SaveResult SaveUtility::Save(const std::string& key, const std::string& jsonText) {
    if (key.empty()) return {false, "Save failed: the key is empty"};
    // The value is set before persisting, so after a failed Save later reads already see the new
    // text.
    _store.SetString(key, Base64Encode(jsonText));
    if (!_store.Save()) return {false, "Save failed: the store could not persist key '" + key + "'"};
    return {true, {}};
}

LoadResult SaveUtility::Load(const std::string& key) {
    LoadResult result;
    if (key.empty()) {
        result.message = "Load failed: the key is empty";
        return result;
    }
    const ValueType type = _store.GetValueType(key);
    if (type == ValueType::None) {
        result.success = true;
        return result;
    }
    // Set before the checks below, so their failures can be told apart from a missing key.
    result.found = true;
    if (type != ValueType::String) {
        result.message = "Load failed: key '" + key + "' holds a " + ToString(type) + ", not saved text";
        return result;
    }
    if (!Base64Decode(_store.GetString(key, {}), result.json)) {
        result.message = "Load failed: the data under key '" + key + "' is not valid Base64";
        return result;
    }
    result.success = true;
    return result;
}

SaveResult SaveUtility::Delete(const std::string& key) {
    if (key.empty()) return {false, "Delete failed: the key is empty"};
    _store.DeleteKey(key);
    // Runs even if the key was absent, and persists any other pending changes in the store too.
    if (!_store.Save())
        return {false, "Delete failed: the store could not persist removing key '" + key + "'"};
    return {true, {}};
}

}  // namespace engine::storage
