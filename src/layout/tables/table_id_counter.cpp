/*
 * Builds the shared counter on first use, as a function-local static.
 */
#include "layout/tables/table_id_counter.h"

namespace vellumdex::flowable {

TableIdCounter& process_table_id_counter() {
  static TableIdCounter counter;
  return counter;
}

}  // namespace vellumdex::flowable
