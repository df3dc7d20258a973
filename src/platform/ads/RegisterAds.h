#pragma once

namespace tv {

class TypeRegistry;

// The advert stand-in is an engine service and puts no components in scenes; the behaviours that
// show adverts belong to the game. Kept so every engine module registers the same way.
void registerAdsTypes(TypeRegistry& types);

}  // namespace tv
