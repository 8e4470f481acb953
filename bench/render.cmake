# The renderer through the offscreen driver: the showroom plus 300 meshes and
# 30 UI elements at 1280x720, and a race at a phone's 2340x1080.
lapline_bench(render_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp LIBS lap_appcore lap_ui lap_render)
target_compile_definitions(render_bench PRIVATE LAPLINE_CONTENT_DIR="${LAPLINE_CONTENT_DIR}")
