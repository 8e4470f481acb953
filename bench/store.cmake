# End-of-frame commit of the progress store, one and ten changed keys.
lapline_bench(store_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/store_bench.cpp LIBS lap_store)
