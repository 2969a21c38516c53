/*
 * Runs both preparation steps once per process; concurrent callers wait until they have finished.
 */
#include "translit/prepare.h"

#include <mutex>

#include "translit/latin_writer.h"
#include "translit/search_lists.h"

namespace sulam {

void PrepareTransliteration() {
  static std::once_flag prepared;
  std::call_once(prepared, [] {
    PrepareSearchLists();
    PrepareCharSets();
  });
}

}  // namespace sulam
