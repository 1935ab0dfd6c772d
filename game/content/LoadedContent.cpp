/*
 * Wires packages, workshop and collections together, then loads the content and finishes its frame
 * in one call.
 */
#include "game/content/LoadedContent.h"

#include "engine/core/Log.h"

namespace game {

LoadedContent::LoadedContent(const ContentPaths& paths, Options options)
    : packages(paths), collections(packages, &workshop), m_options(options) {
  collections.writeDependencyFile = false;
  // Attached before the first load, so that load already builds the tile sets.
  if (m_options.tileSets) sets.attach(collections);
}

void LoadedContent::load(bool includeDefaultData) {
  if (m_options.quiet) engine::Log::setStderr(false);
  collections.loadCollections(includeDefaultData);
  collections.flushFrameEnd();
  if (m_options.quiet) engine::Log::setStderr(true);
}

}  // namespace game
