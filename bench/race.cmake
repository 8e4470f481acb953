lapline_bench(race_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/race_bench.cpp LIBS lap_appcore)
target_compile_definitions(race_bench PRIVATE LAPLINE_CONTENT_DIR="${LAPLINE_CONTENT_DIR}")
