#include "import/MarvaDataKinds.h"

#include "import/MarvaDepartment.h"
#include "import/MarvaPupil.h"

TMarvaDataKinds DefaultMarvaDataKinds() {
  return {[](const TDefFieldsValRec& defaults) { return std::make_unique<TMarvaDepartment>(defaults); },
          [](const TDefFieldsValRec& defaults) { return std::make_unique<TMarvaPupil>(defaults); }};
}
