lapline_bench(frame_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/frame_bench.cpp LIBS lap_core)
