// load3ds_material_names.cpp - how the 3DS loader finds the material a face-material list
// names: the first material of the database with that name, as ztFindResource answers, found
// through a map of the material names built from the database at the first lookup and kept up
// to date by the materials the load makes, so that the work of a file stays in proportion to
// what it holds. Without memory for the map, names are looked up in the database one by one.
// Relies on the loaders' name map and the database's resource lists.
#include "io/load3ds_internal.h"

#include "core/core.h"

namespace orvex::load3ds {
namespace {

// Gives up the material map: names are then looked up in the database one by one.
void UnmapMaterials(Loader* l) {
  orvex::NameMapRelease(&l->materials);
  l->materialsMapped = false;
  l->materialsUnmapped = true;
}

}  // namespace

// Notes a material made by the load in the map, once the map exists (a later material of a
// name already there does not replace the first).
void MapMaterial(Loader* l, ztMaterialD* material) {
  if (!l->materialsMapped || material->name == nullptr) return;
  if (!orvex::NameMapInsert(&l->materials, material->name, material)) UnmapMaterials(l);
}

// The first material of the database with this name (ztFindResource's answer), through the
// map, which is built from the database at the first lookup.
ztMaterialD* FindMaterial(Loader* l, const char* name) {
  ztDataBaseD* db = l->engine->database;
  if (!l->materialsMapped && !l->materialsUnmapped) {
    const ztResourceListD* list = &db->lists[ztResourceListIndex(ZT_TYPE_MATERIAL)];
    l->materialsMapped = true;
    for (int i = 0; i < list->count && l->materialsMapped; ++i) {
      MapMaterial(l, static_cast<ztMaterialD*>(list->entries[i]));
    }
  }
  if (!l->materialsMapped) {
    return static_cast<ztMaterialD*>(ztFindResource(db, ZT_TYPE_MATERIAL, name));
  }
  void* found = nullptr;
  return orvex::NameMapFind(&l->materials, name, &found) ? static_cast<ztMaterialD*>(found) : nullptr;
}

// Frees the material name map.
void ReleaseMaterialNames(Loader* l) { orvex::NameMapRelease(&l->materials); }

}  // namespace orvex::load3ds
