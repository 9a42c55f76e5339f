/*
 * Keeps inactive copies of a template ready and hands out the first free one, making another when
 * none is free. listPools and copyIds run in parallel, so an entry must be added to or erased from
 * both at the same index.
 */
#include "game/player/ObjectPooler.hpp"

#include "engine/core/Scene.hpp"

namespace game {

namespace {
constexpr int StartCopies = 5; // copies made when the pool starts
} // namespace

void ObjectPooler::Fields(engine::FieldVisitor& v) {
    v.Field("poolObject", poolObject);
}

void ObjectPooler::Start() {
    // Overwrites whatever poolAmount held before the start.
    poolAmount = StartCopies;
    for (int i = 0; i < poolAmount; ++i) {
        MakeCopy();
    }
}

engine::GameObject* ObjectPooler::getPoolObject() {
    for (std::size_t i = 0; i < listPools.size();) {
        // A copy that something removed is gone for good; its pointer must not be handed out.
        if (GetScene().FindById(copyIds[i]) != listPools[i]) {
            listPools.erase(listPools.begin() + static_cast<std::ptrdiff_t>(i));
            copyIds.erase(copyIds.begin() + static_cast<std::ptrdiff_t>(i));
            // The next entry has moved into index i, so i must not advance.
            continue;
        }
        if (!listPools[i]->ActiveInHierarchy()) {
            // The copy is handed out still inactive; until the caller activates it, another call
            // returns the same one.
            return listPools[i];
        }
        ++i;
    }
    return MakeCopy();
}

engine::GameObject* ObjectPooler::MakeCopy() {
    engine::GameObject* copy = Instantiate(poolObject);
    if (!copy) {
        Context().log.Error("ObjectPooler on '" + Object().Name() + "': cannot copy the template '" +
                            poolObject.name + "' (field poolObject)");
        // Nothing was added to either list, so they stay in step after a failed copy.
        return nullptr;
    }
    copy->SetActive(false);
    listPools.push_back(copy);
    copyIds.push_back(copy->Id());
    return copy;
}

} // namespace game
