/*
 * Describes the books as asset data: each entry ties a unit data asset to two word keys and a
 * kind, and its texts are translated on every read, not stored.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/core/localization/LnExtensions.h"
#include "game/core/localization/WordIDs.h"
#include "game/core/units/UnitData.h"

namespace game {

enum class BookType : int32_t { None = 0, Important = 1, Safe = 2, Danger = 3 };

// A readable item, its texts given as keys of the word table.
struct BookItem {
    // The key BookDatabaseService files the entry under; an entry where it resolves to null is
    // left out.
    engine::AssetRef<UnitData> unit;
    WordIDs title = WordIDs::button_play;
    WordIDs description = WordIDs::button_play;
    BookType bookType = BookType::None;

    const UnitData* Unit() const { return unit.Get(); }
    // The localized texts.
    std::string Title() const { return Translation(title); }
    std::string Description() const { return Translation(description); }
    BookType GetBookType() const { return bookType; }

    ENGINE_FIELDS(BookItem, unit, title, description, bookType)
};

class BookServiceData : public engine::DataAsset {
public:
    // BookDatabaseService keeps pointers to these elements, so adding or removing books once it is
    // built would invalidate them.
    std::vector<BookItem> books;

    const std::vector<BookItem>& Books() const { return books; }

    ENGINE_FIELDS(BookServiceData, books)
};

}  // namespace game
