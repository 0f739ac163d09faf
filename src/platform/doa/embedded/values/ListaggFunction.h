#pragma once

struct sqlite3;

// ora_listagg(value, separator, order, key...): the values joined by the separator in
// the order of the keys, as listagg ... within group (order by ...) gives them; `order`
// has two letters a key: 'a' or 'd', then 'f' for nulls first or 'l' for nulls last.
// ORA-01489 beyond 4000 characters. `state` is the SessionState, whose nls_sort
// orders texts.
void RegisterListagg(sqlite3* db, void* state);
