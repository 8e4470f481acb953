# The renderer at 1280x720 through the offscreen driver: the showroom plus
# 300 meshes and 30 UI elements, through SDL's offscreen driver.
lapline_bench(render_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render_bench.cpp LIBS lap_appcore lap_ui lap_render)
target_compile_definitions(render_bench PRIVATE LAPLINE_CONTENT_DIR="${LAPLINE_CONTENT_DIR}")
