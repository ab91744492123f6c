<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name></name>
    <message id="about.build_type">
        <source>Release Channel</source>
        <translation>Release Channel</translation>
    </message>
    <message id="about.platform">
        <source>Release Platform</source>
        <translation>Release Platform</translation>
    </message>
    <message id="about.version">
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message id="action.about">
        <source>About</source>
        <translation>About</translation>
    </message>
    <message id="action.audio_settings">
        <source>Audio Settings</source>
        <translation>Audio Settings</translation>
    </message>
    <message id="action.batch_export">
        <source>Batch Export</source>
        <translation>Batch Export</translation>
    </message>
    <message id="action.browse">
        <source>Browse...</source>
        <translation>Browse...</translation>
    </message>
    <message id="action.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="action.close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="action.copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="action.cut">
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message id="action.discard">
        <source>Discard</source>
        <translation>Discard</translation>
    </message>
    <message id="action.filter">
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message id="action.later">
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message id="action.new">
        <source>New</source>
        <translation>New</translation>
    </message>
    <message id="action.no">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="action.ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="action.open">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="action.open_current_folder">
        <source>Open Current Folder</source>
        <translation>Open Current Folder</translation>
    </message>
    <message id="action.open_folder">
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message id="action.overwrite">
        <source>Overwrite</source>
        <translation>Overwrite</translation>
    </message>
    <message id="action.paste">
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message id="action.preview_speed_down">
        <source>Playback Speed -</source>
        <translation>Playback Speed -</translation>
    </message>
    <message id="action.preview_speed_up">
        <source>Playback Speed +</source>
        <translation>Playback Speed +</translation>
    </message>
    <message id="action.recreate_folder">
        <source>Make Folder Again</source>
        <translation>Make Folder Again</translation>
    </message>
    <message id="action.redo">
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message id="action.reload">
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message id="action.reset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="action.save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="action.save_as">
        <source>Save As...</source>
        <translation>Save As...</translation>
    </message>
    <message id="action.transform.mirror_lr">
        <source>Mirror Left/Right</source>
        <translation>Mirror Left/Right</translation>
    </message>
    <message id="action.transform.mirror_ud">
        <source>Mirror Up/Down</source>
        <translation>Mirror Up/Down</translation>
    </message>
    <message id="action.transform.more">
        <source>More...</source>
        <translation>More...</translation>
    </message>
    <message id="action.transform.random_rotate">
        <source>Random Rotate</source>
        <translation>Random Rotate</translation>
    </message>
    <message id="action.transform.rotate_180">
        <source>Rotate 180</source>
        <translation>Rotate 180</translation>
    </message>
    <message id="action.transform.rotate_ccw_45">
        <source>Rotate -45</source>
        <translation>Rotate -45</translation>
    </message>
    <message id="action.transform.rotate_cw_45">
        <source>Rotate +45</source>
        <translation>Rotate +45</translation>
    </message>
    <message id="action.transform.toggle_break">
        <source>Toggle Break</source>
        <translation>Toggle Break</translation>
    </message>
    <message id="action.transform.toggle_ex">
        <source>Toggle EX</source>
        <translation>Toggle EX</translation>
    </message>
    <message id="action.transform.toggle_firework">
        <source>Toggle Firework</source>
        <translation>Toggle Firework</translation>
    </message>
    <message id="action.undo">
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="action.video_settings">
        <source>Preview Settings</source>
        <translation>Preview Settings</translation>
    </message>
    <message id="action.yes">
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="card_font.body">
        <source>Body font</source>
        <translation>Body font</translation>
    </message>
    <message id="card_font.copy_failed">
        <source>Could not copy the font into the library.</source>
        <translation>Could not copy the font into the library.</translation>
    </message>
    <message id="card_font.default">
        <source>Default font</source>
        <translation>Default font</translation>
    </message>
    <message id="card_font.import">
        <source>Import font…</source>
        <translation>Import font…</translation>
    </message>
    <message id="card_font.invalid_font">
        <source>That file is not a valid font.</source>
        <translation>That file is not a valid font.</translation>
    </message>
    <message id="card_font.reset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="card_font.title">
        <source>Title font</source>
        <translation>Title font</translation>
    </message>
    <message id="cli.argument_error">
        <source>CLI argument error: %1</source>
        <translation>CLI argument error: %1</translation>
    </message>
    <message id="cli.debug">
        <source>Enable debug mode and debug-only log output.</source>
        <translation>Enable debug mode and debug-only log output.</translation>
    </message>
    <message id="cli.editor.chart">
        <source>Chart file (maidata.txt) to open.</source>
        <translation>Chart file (maidata.txt) to open.</translation>
    </message>
    <message id="cli.editor.description">
        <source>Vorlane edits simai charts. Without a mode option it opens the editor window; --export-video --help lists the options of the command-line export.</source>
        <translation>Vorlane edits simai charts. Without a mode option it opens the editor window; --export-video --help lists the options of the command-line export.</translation>
    </message>
    <message id="cli.editor.export_video">
        <source>Export one difficulty of a chart to video without a window, then exit.</source>
        <translation>Export one difficulty of a chart to video without a window, then exit.</translation>
    </message>
    <message id="cli.editor.rhi">
        <source>Graphics API of the window for this run: opengl, vulkan or software (auto uses the saved choice).</source>
        <translation>Graphics API of the window for this run: opengl, vulkan or software (auto uses the saved choice).</translation>
    </message>
    <message id="cli.exception_unknown">
        <source>unknown non-std exception</source>
        <translation>unknown non-std exception</translation>
    </message>
    <message id="cli.export.chart_path_invalid">
        <source>cannot resolve chart file from input path</source>
        <translation>cannot resolve chart file from input path</translation>
    </message>
    <message id="cli.export.chart_read_failed">
        <source>failed to read chart file</source>
        <translation>failed to read chart file</translation>
    </message>
    <message id="cli.export.difficulty_invalid">
        <source>invalid difficulty token</source>
        <translation>invalid difficulty token</translation>
    </message>
    <message id="cli.export.difficulty_missing">
        <source>requested difficulty is missing in chart</source>
        <translation>requested difficulty is missing in chart</translation>
    </message>
    <message id="cli.export.difficulty_switch_failed">
        <source>failed to switch to requested difficulty</source>
        <translation>failed to switch to requested difficulty</translation>
    </message>
    <message id="cli.export.difficulty_values">
        <source>expected one of: ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7</source>
        <translation>expected one of: ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7</translation>
    </message>
    <message id="cli.export.duration_invalid">
        <source>content duration is not positive</source>
        <translation>content duration is not positive</translation>
    </message>
    <message id="cli.export.duration_too_long">
        <source>the export would last longer than %1 seconds, more than its sound can hold; choose a range with --start and --duration</source>
        <translation>the export would last longer than %1 seconds, more than its sound can hold; choose a range with --start and --duration</translation>
    </message>
    <message id="cli.export.output_directory_failed">
        <source>cannot create output directory</source>
        <translation>cannot create output directory</translation>
    </message>
    <message id="cli.export.output_directory_unwritable">
        <source>cannot write to the output directory</source>
        <translation>cannot write to the output directory</translation>
    </message>
    <message id="cli.export.output_name_too_long">
        <source>the output file name is longer than the 255 bytes a file name may have; give a shorter name with --output</source>
        <translation>the output file name is longer than the 255 bytes a file name may have; give a shorter name with --output</translation>
    </message>
    <message id="cli.export.size_aspect">
        <source>output size currently requires width >= height</source>
        <translation>output size currently requires width >= height</translation>
    </message>
    <message id="cli.export.size_invalid">
        <source>output width/height and fps must be positive integers</source>
        <translation>output width/height and fps must be positive integers</translation>
    </message>
    <message id="cli.export.skin_directory_empty">
        <source>preview skin directory is empty</source>
        <translation>preview skin directory is empty</translation>
    </message>
    <message id="cli.export.temp_directory_unwritable">
        <source>cannot write to the temporary directory</source>
        <translation>cannot write to the temporary directory</translation>
    </message>
    <message id="cli.export_failed">
        <source>Video export failed: %1</source>
        <translation>Video export failed: %1</translation>
    </message>
    <message id="cli.export_interrupted">
        <source>Video export stopped: the process was asked to end, and nothing was written.</source>
        <translation>Video export stopped: the process was asked to end, and nothing was written.</translation>
    </message>
    <message id="cli.export_silent">
        <source>The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg.</source>
        <translation>The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg.</translation>
    </message>
    <message id="cli.export_success">
        <source>Video export success: %1</source>
        <translation>Video export success: %1</translation>
    </message>
    <message id="cli.gpu_adapter">
        <source>Internal GPU adapter override, &lt;high&gt;:&lt;low&gt;.</source>
        <translation>Internal GPU adapter override, &lt;high&gt;:&lt;low&gt;.</translation>
    </message>
    <message id="cli.gpu_policy">
        <source>Internal GPU device policy (auto_high_performance|platform_default|software).</source>
        <translation>Internal GPU device policy (auto_high_performance|platform_default|software).</translation>
    </message>
    <message id="cli.help">
        <source>Show this help and exit.</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message id="cli.version">
        <source>Show the version and exit.</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message id="cli.video_export.background_scale">
        <source>Background scale mode: fill, fit, square_fit, or inner_circle_fit_outer_fill.</source>
        <translation>Background scale mode: fill, fit, square_fit, or inner_circle_fit_outer_fill.</translation>
    </message>
    <message id="cli.video_export.background_scale_invalid">
        <source>--background-scale must be fill, fit, square_fit, or inner_circle_fit_outer_fill</source>
        <translation>--background-scale must be fill, fit, square_fit, or inner_circle_fit_outer_fill</translation>
    </message>
    <message id="cli.video_export.chart_info">
        <source>Show top-left chart info HUD (title + designer) in output video.</source>
        <translation>Show top-left chart info HUD (title + designer) in output video.</translation>
    </message>
    <message id="cli.video_export.chart_path">
        <source>Chart file path or chart directory path.</source>
        <translation>Chart file path or chart directory path.</translation>
    </message>
    <message id="cli.video_export.chart_required">
        <source>--chart is required in --export-video mode</source>
        <translation>--chart is required in --export-video mode</translation>
    </message>
    <message id="cli.video_export.description">
        <source>Exports one difficulty of a chart to an MP4 video without a window.
It renders with OpenGL on an X display: the one DISPLAY names, else a private Xvfb screen it starts for the run, which needs Xvfb installed (Debian package xvfb).</source>
        <translation>Exports one difficulty of a chart to an MP4 video without a window.
It renders with OpenGL on an X display: the one DISPLAY names, else a private Xvfb screen it starts for the run, which needs Xvfb installed (Debian package xvfb).</translation>
    </message>
    <message id="cli.video_export.difficulty">
        <source>Difficulty short name or id (ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7).</source>
        <translation>Difficulty short name or id (ESY/BAS/ADV/EXP/MAS/REM/UTG or 1..7).</translation>
    </message>
    <message id="cli.video_export.dispatch_error">
        <source>internal CLI dispatch error: --export-video not set</source>
        <translation>internal CLI dispatch error: --export-video not set</translation>
    </message>
    <message id="cli.video_export.duration">
        <source>Export content duration in seconds. Omit to export until timeline end.</source>
        <translation>Export content duration in seconds. Omit to export until timeline end.</translation>
    </message>
    <message id="cli.video_export.duration_invalid">
        <source>--duration must be a positive number</source>
        <translation>--duration must be a positive number</translation>
    </message>
    <message id="cli.video_export.duration_too_large">
        <source>--duration must be at most %1 seconds</source>
        <translation>--duration must be at most %1 seconds</translation>
    </message>
    <message id="cli.video_export.exception">
        <source>Unhandled CLI export exception: %1</source>
        <translation>Unhandled CLI export exception: %1</translation>
    </message>
    <message id="cli.video_export.flow_speed">
        <source>Note flow speed.</source>
        <translation>Note flow speed.</translation>
    </message>
    <message id="cli.video_export.flow_speed_invalid">
        <source>--flow-speed must be a positive number</source>
        <translation>--flow-speed must be a positive number</translation>
    </message>
    <message id="cli.video_export.fps">
        <source>Output frame rate.</source>
        <translation>Output frame rate.</translation>
    </message>
    <message id="cli.video_export.fps_invalid">
        <source>--fps must be a positive integer</source>
        <translation>--fps must be a positive integer</translation>
    </message>
    <message id="cli.video_export.fps_too_high">
        <source>--fps must be at most %1</source>
        <translation>--fps must be at most %1</translation>
    </message>
    <message id="cli.video_export.hide_timestamp">
        <source>Hide timestamp overlay in output video.</source>
        <translation>Hide timestamp overlay in output video.</translation>
    </message>
    <message id="cli.video_export.inner_brightness">
        <source>Inner background brightness (0.0-1.0).</source>
        <translation>Inner background brightness (0.0-1.0).</translation>
    </message>
    <message id="cli.video_export.inner_brightness_invalid">
        <source>--brightness-inner must be between 0.0 and 1.0</source>
        <translation>--brightness-inner must be between 0.0 and 1.0</translation>
    </message>
    <message id="cli.video_export.intro">
        <source>Prepend the darovu track-start intro (full-range exports only).</source>
        <translation>Prepend the darovu track-start intro (full-range exports only).</translation>
    </message>
    <message id="cli.video_export.intro_card_shadow">
        <source>Draw a soft drop shadow behind the intro difficulty card.</source>
        <translation>Draw a soft drop shadow behind the intro difficulty card.</translation>
    </message>
    <message id="cli.video_export.intro_pv_invalid">
        <source>--intro-pv-start must be zero or a positive number</source>
        <translation>--intro-pv-start must be zero or a positive number</translation>
    </message>
    <message id="cli.video_export.intro_pv_start">
        <source>PV-preview intro: chart second where the fixed 6.5 s PV + music segment starts (implies --intro).</source>
        <translation>PV-preview intro: chart second where the fixed 6.5 s PV + music segment starts (implies --intro).</translation>
    </message>
    <message id="cli.video_export.judge_line_scale">
        <source>Judge line size scale.</source>
        <translation>Judge line size scale.</translation>
    </message>
    <message id="cli.video_export.judge_line_scale_invalid">
        <source>--layout-square-scale must be a positive number</source>
        <translation>--layout-square-scale must be a positive number</translation>
    </message>
    <message id="cli.video_export.object_stats">
        <source>Show object stats HUD in output video.</source>
        <translation>Show object stats HUD in output video.</translation>
    </message>
    <message id="cli.video_export.outer_brightness">
        <source>Outer background brightness (0.0-1.0).</source>
        <translation>Outer background brightness (0.0-1.0).</translation>
    </message>
    <message id="cli.video_export.outer_brightness_invalid">
        <source>--brightness-outer must be between 0.0 and 1.0</source>
        <translation>--brightness-outer must be between 0.0 and 1.0</translation>
    </message>
    <message id="cli.video_export.output">
        <source>Output .mp4 file path or output directory.</source>
        <translation>Output .mp4 file path or output directory.</translation>
    </message>
    <message id="cli.video_export.preview_seconds">
        <source>Dev: render only the first N seconds of output (e.g. to preview the intro without rendering the whole chart). 0 = full.</source>
        <translation>Dev: render only the first N seconds of output (e.g. to preview the intro without rendering the whole chart). 0 = full.</translation>
    </message>
    <message id="cli.video_export.preview_seconds_invalid">
        <source>--preview-seconds must be a finite number</source>
        <translation>--preview-seconds must be a finite number</translation>
    </message>
    <message id="cli.video_export.resolution">
        <source>Output resolution. Accepts N (square) or WxH (e.g. 1280x720).</source>
        <translation>Output resolution. Accepts N (square) or WxH (e.g. 1280x720).</translation>
    </message>
    <message id="cli.video_export.resolution_aspect">
        <source>--resolution currently requires width &gt;= height</source>
        <translation>--resolution currently requires width &gt;= height</translation>
    </message>
    <message id="cli.video_export.resolution_invalid">
        <source>--resolution must be N or WxH (positive integers)</source>
        <translation>--resolution must be N or WxH (positive integers)</translation>
    </message>
    <message id="cli.video_export.resolution_odd">
        <source>--resolution must have an even width and height; %1x%2 has an odd side</source>
        <translation>--resolution must have an even width and height; %1x%2 has an odd side</translation>
    </message>
    <message id="cli.video_export.resolution_too_large">
        <source>--resolution must be at most %1 on each side</source>
        <translation>--resolution must be at most %1 on each side</translation>
    </message>
    <message id="cli.video_export.run">
        <source>Run single-pass video export and exit.</source>
        <translation>Run single-pass video export and exit.</translation>
    </message>
    <message id="cli.video_export.skin_wait">
        <source>Max wait milliseconds for async skin loading before export.</source>
        <translation>Max wait milliseconds for async skin loading before export.</translation>
    </message>
    <message id="cli.video_export.skin_wait_invalid">
        <source>--skin-wait-ms must be a non-negative integer</source>
        <translation>--skin-wait-ms must be a non-negative integer</translation>
    </message>
    <message id="cli.video_export.smooth_brightness">
        <source>Enable smooth brightness in output video.</source>
        <translation>Enable smooth brightness in output video.</translation>
    </message>
    <message id="cli.video_export.start">
        <source>Export start second.</source>
        <translation>Export start second.</translation>
    </message>
    <message id="cli.video_export.start_invalid">
        <source>--start must be a non-negative number</source>
        <translation>--start must be a non-negative number</translation>
    </message>
    <message id="cli.video_export.start_too_large">
        <source>--start must be at most %1 seconds</source>
        <translation>--start must be at most %1 seconds</translation>
    </message>
    <message id="cli.video_export.xvfb_failed">
        <source>No display is set (DISPLAY), and the private Xvfb screen the export starts for itself did not come up. Set DISPLAY to a running X server, or check that Xvfb runs here.</source>
        <translation>No display is set (DISPLAY), and the private Xvfb screen the export starts for itself did not come up. Set DISPLAY to a running X server, or check that Xvfb runs here.</translation>
    </message>
    <message id="cli.video_export.xvfb_failed_unreachable">
        <source>No X server answers on the display &quot;%1&quot; that DISPLAY names, and the private Xvfb screen the export starts for itself did not come up. Set DISPLAY to a running X server, or check that Xvfb runs here.</source>
        <translation>No X server answers on the display &quot;%1&quot; that DISPLAY names, and the private Xvfb screen the export starts for itself did not come up. Set DISPLAY to a running X server, or check that Xvfb runs here.</translation>
    </message>
    <message id="cli.video_export.xvfb_missing">
        <source>No display is set (DISPLAY), and Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY.</source>
        <translation>No display is set (DISPLAY), and Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY.</translation>
    </message>
    <message id="cli.video_export.xvfb_missing_unreachable">
        <source>No X server answers on the display &quot;%1&quot; that DISPLAY names, and Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY to a running X server.</source>
        <translation>No X server answers on the display &quot;%1&quot; that DISPLAY names, and Xvfb, which the export starts for itself without one, was not found. Install Xvfb (Debian package xvfb) or set DISPLAY to a running X server.</translation>
    </message>
    <message id="cli.worker.command_unsupported">
        <source>unsupported export worker command</source>
        <translation>unsupported export worker command</translation>
    </message>
    <message id="cli.worker.description">
        <source>The export worker that the editor starts for a video export; it reads one job as JSON from standard input.</source>
        <translation>The export worker that the editor starts for a video export; it reads one job as JSON from standard input.</translation>
    </message>
    <message id="cli.worker.dispatch_error">
        <source>internal CLI dispatch error: --export-video-worker not set</source>
        <translation>internal CLI dispatch error: --export-video-worker not set</translation>
    </message>
    <message id="cli.worker.exception">
        <source>Unhandled export worker exception.</source>
        <translation>Unhandled export worker exception.</translation>
    </message>
    <message id="cli.worker.payload_empty">
        <source>export worker received empty command payload</source>
        <translation>export worker received empty command payload</translation>
    </message>
    <message id="cli.worker.payload_invalid">
        <source>export worker failed to parse command JSON</source>
        <translation>export worker failed to parse command JSON</translation>
    </message>
    <message id="cli.worker.prepare_failed">
        <source>Failed to prepare export task.</source>
        <translation>Failed to prepare export task.</translation>
    </message>
    <message id="cli.worker.run">
        <source>Run background export worker and exit.</source>
        <translation>Run background export worker and exit.</translation>
    </message>
    <message id="cli.worker.stdin_failed">
        <source>failed to open stdin for export worker</source>
        <translation>failed to open stdin for export worker</translation>
    </message>
    <message id="cli.worker_error">
        <source>Worker error: %1</source>
        <translation>Worker error: %1</translation>
    </message>
    <message id="color_picker.open">
        <source>Pick color</source>
        <translation>Pick color</translation>
    </message>
    <message id="cover.a_cover_holds_at_most_layers">
        <source>A cover holds at most %1 layers; remove one to add another.</source>
        <translation>A cover holds at most %1 layers; remove one to add another.</translation>
    </message>
    <message id="cover.add_chart_frame">
        <source>Add chart frame</source>
        <translation>Add chart frame</translation>
    </message>
    <message id="cover.add_image">
        <source>Add image</source>
        <translation>Add image</translation>
    </message>
    <message id="cover.add_layer">
        <source>Add ▾</source>
        <translation>Add ▾</translation>
    </message>
    <message id="cover.add_text">
        <source>Add text</source>
        <translation>Add text</translation>
    </message>
    <message id="cover.apply_preset">
        <source>Apply preset</source>
        <translation>Apply preset</translation>
    </message>
    <message id="cover.background">
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message id="cover.background_reason.device">
        <source>it is a device, not an image file.</source>
        <translation>it is a device, not an image file.</translation>
    </message>
    <message id="cover.background_reason.fifo">
        <source>it is a named pipe (FIFO), not an image file.</source>
        <translation>it is a named pipe (FIFO), not an image file.</translation>
    </message>
    <message id="cover.background_reason.folder">
        <source>it is a folder, not an image file.</source>
        <translation>it is a folder, not an image file.</translation>
    </message>
    <message id="cover.background_reason.other">
        <source>it is not a regular file.</source>
        <translation>it is not a regular file.</translation>
    </message>
    <message id="cover.background_reason.socket">
        <source>it is a socket, not an image file.</source>
        <translation>it is a socket, not an image file.</translation>
    </message>
    <message id="cover.blur_background">
        <source>Blur background</source>
        <translation>Blur background</translation>
    </message>
    <message id="cover.bold">
        <source>Bold</source>
        <translation>Bold</translation>
    </message>
    <message id="cover.brightness">
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message id="cover.bring_to_front">
        <source>Bring to Front</source>
        <translation>Bring to Front</translation>
    </message>
    <message id="cover.browse">
        <source>Browse…</source>
        <translation>Browse…</translation>
    </message>
    <message id="cover.canvas">
        <source>Canvas</source>
        <translation>Canvas</translation>
    </message>
    <message id="cover.card_chart_frame">
        <source>Card + chart frame</source>
        <translation>Card + chart frame</translation>
    </message>
    <message id="cover.card_drop_shadow">
        <source>Card drop shadow</source>
        <translation>Card drop shadow</translation>
    </message>
    <message id="cover.centered_card_default">
        <source>Centered card (default)</source>
        <translation>Centered card (default)</translation>
    </message>
    <message id="cover.chart_frame">
        <source>Chart frame</source>
        <translation>Chart frame</translation>
    </message>
    <message id="cover.chart_frame_options">
        <source>Chart frame options</source>
        <translation>Chart frame options</translation>
    </message>
    <message id="cover.chart_frame_render_failed">
        <source>could not render one or more chart frames</source>
        <translation>could not render one or more chart frames</translation>
    </message>
    <message id="cover.chart_type">
        <source>Chart type</source>
        <translation>Chart type</translation>
    </message>
    <message id="cover.choose_background_image">
        <source>Choose background image</source>
        <translation>Choose background image</translation>
    </message>
    <message id="cover.choose_image">
        <source>Choose image</source>
        <translation>Choose image</translation>
    </message>
    <message id="cover.clear_recent">
        <source>Clear recent</source>
        <translation>Clear recent</translation>
    </message>
    <message id="cover.could_not_read_the_layout">
        <source>Could not read the layout file.</source>
        <translation>Could not read the layout file.</translation>
    </message>
    <message id="cover.could_not_render_the_chart">
        <source>Could not render the chart frame.</source>
        <translation>Could not render the chart frame.</translation>
    </message>
    <message id="cover.could_not_write_the_layout">
        <source>Could not write the layout file.</source>
        <translation>Could not write the layout file.</translation>
    </message>
    <message id="cover.cover_export_completed">
        <source>Cover export completed.</source>
        <translation>Cover export completed.</translation>
    </message>
    <message id="cover.cover_export_failed_1">
        <source>Cover export failed:
%1</source>
        <translation>Cover export failed:
%1</translation>
    </message>
    <message id="cover.cover_layout_vorcover">
        <source>Cover layout (*.vorcover)</source>
        <translation>Cover layout (*.vorcover)</translation>
    </message>
    <message id="cover.custom_image">
        <source>Custom image</source>
        <translation>Custom image</translation>
    </message>
    <message id="cover.delete_layer">
        <source>Delete layer</source>
        <translation>Delete layer</translation>
    </message>
    <message id="cover.delete_preset">
        <source>Delete preset</source>
        <translation>Delete preset</translation>
    </message>
    <message id="cover.difficulty_card">
        <source>Difficulty card</source>
        <translation>Difficulty card</translation>
    </message>
    <message id="cover.difficulty_card_options">
        <source>Difficulty card options</source>
        <translation>Difficulty card options</translation>
    </message>
    <message id="cover.dual_chart_frame_collage">
        <source>Dual chart-frame collage</source>
        <translation>Dual chart-frame collage</translation>
    </message>
    <message id="cover.duplicate_layer">
        <source>Duplicate layer</source>
        <translation>Duplicate layer</translation>
    </message>
    <message id="cover.export">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="cover.export_cover">
        <source>Export Cover</source>
        <translation>Export Cover</translation>
    </message>
    <message id="cover.font">
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message id="cover.frame_time">
        <source>Frame time</source>
        <translation>Frame time</translation>
    </message>
    <message id="cover.hide">
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message id="cover.image_file">
        <source>Image file</source>
        <translation>Image file</translation>
    </message>
    <message id="cover.image_layer">
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message id="cover.image_options">
        <source>Image options</source>
        <translation>Image options</translation>
    </message>
    <message id="cover.images_png_jpg_jpeg_bmp">
        <source>Images (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message id="cover.import_cover_layout">
        <source>Import cover layout</source>
        <translation>Import cover layout</translation>
    </message>
    <message id="cover.import_layout_2">
        <source>Import layout</source>
        <translation>Import layout</translation>
    </message>
    <message id="cover.import_layout_file">
        <source>Import layout file…</source>
        <translation>Import layout file…</translation>
    </message>
    <message id="cover.inner">
        <source>Inner</source>
        <translation>Inner</translation>
    </message>
    <message id="cover.inner_bg">
        <source>Inner bg</source>
        <translation>Inner bg</translation>
    </message>
    <message id="cover.inner_pv_fill">
        <source>PV (fill)</source>
        <translation>PV (fill)</translation>
    </message>
    <message id="cover.inner_pv_fit">
        <source>PV (fit)</source>
        <translation>PV (fit)</translation>
    </message>
    <message id="cover.jacket">
        <source>Jacket</source>
        <translation>Jacket</translation>
    </message>
    <message id="cover.keep_size_ellipsis">
        <source>Ellipsis (…)</source>
        <translation>Ellipsis (…)</translation>
    </message>
    <message id="cover.layer">
        <source>Layer</source>
        <translation>Layer</translation>
    </message>
    <message id="cover.layer_hidden">
        <source>Hidden</source>
        <translation>Hidden</translation>
    </message>
    <message id="cover.layers">
        <source>Layers</source>
        <translation>Layers</translation>
    </message>
    <message id="cover.layout">
        <source>Layout ▾</source>
        <translation>Layout ▾</translation>
    </message>
    <message id="cover.level_as_text">
        <source>Level as text</source>
        <translation>Level as text</translation>
    </message>
    <message id="cover.lock">
        <source>Lock</source>
        <translation>Lock</translation>
    </message>
    <message id="cover.long_text_label">
        <source>Long text</source>
        <translation>Long text</translation>
    </message>
    <message id="cover.manage_presets">
        <source>Manage presets...</source>
        <translation>Manage presets...</translation>
    </message>
    <message id="cover.move_down">
        <source>Move down</source>
        <translation>Move down</translation>
    </message>
    <message id="cover.move_up">
        <source>Move up</source>
        <translation>Move up</translation>
    </message>
    <message id="cover.no_difficulty_selected">
        <source>No difficulty is selected, so the cover cannot be exported.</source>
        <translation>No difficulty is selected, so the cover cannot be exported.</translation>
    </message>
    <message id="cover.no_presets">
        <source>No saved presets</source>
        <translation>No saved presets</translation>
    </message>
    <message id="cover.no_recent_files">
        <source>(No recent files)</source>
        <translation>(No recent files)</translation>
    </message>
    <message id="cover.opacity">
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message id="cover.open_recent">
        <source>Open recent</source>
        <translation>Open recent</translation>
    </message>
    <message id="cover.output">
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message id="cover.play_pause_space">
        <source>Play / pause (Space)</source>
        <translation>Play / pause (Space)</translation>
    </message>
    <message id="cover.preset_name">
        <source>Preset name:</source>
        <translation>Preset name:</translation>
    </message>
    <message id="cover.presets">
        <source>Presets</source>
        <translation>Presets</translation>
    </message>
    <message id="cover.pure_chart_frame">
        <source>Pure chart frame</source>
        <translation>Pure chart frame</translation>
    </message>
    <message id="cover.rename_preset">
        <source>Rename preset</source>
        <translation>Rename preset</translation>
    </message>
    <message id="cover.reset_discards_all_current_layers">
        <source>Reset discards all current layers and positions. Continue?</source>
        <translation>Reset discards all current layers and positions. Continue?</translation>
    </message>
    <message id="cover.reset_layout">
        <source>Reset layout</source>
        <translation>Reset layout</translation>
    </message>
    <message id="cover.reset_to_default">
        <source>Reset to default…</source>
        <translation>Reset to default…</translation>
    </message>
    <message id="cover.rotation">
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message id="cover.save_cover_layout">
        <source>Save cover layout</source>
        <translation>Save cover layout</translation>
    </message>
    <message id="cover.save_layout_2">
        <source>Save layout</source>
        <translation>Save layout</translation>
    </message>
    <message id="cover.save_layout_to_file">
        <source>Save layout to file…</source>
        <translation>Save layout to file…</translation>
    </message>
    <message id="cover.save_preset">
        <source>Save preset</source>
        <translation>Save preset</translation>
    </message>
    <message id="cover.select_a_chart_frame_layer">
        <source>Select a chart-frame layer to edit its time</source>
        <translation>Select a chart-frame layer to edit its time</translation>
    </message>
    <message id="cover.send_to_back">
        <source>Send to Back</source>
        <translation>Send to Back</translation>
    </message>
    <message id="cover.shadow">
        <source>Shadow</source>
        <translation>Shadow</translation>
    </message>
    <message id="cover.show">
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message id="cover.shrink_to_fit">
        <source>Shrink to fit</source>
        <translation>Shrink to fit</translation>
    </message>
    <message id="cover.size">
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="cover.text_color">
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message id="cover.text_content">
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="cover.text_layer_default">
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="cover.text_options">
        <source>Text options</source>
        <translation>Text options</translation>
    </message>
    <message id="cover.text_shadow">
        <source>Text shadow</source>
        <translation>Text shadow</translation>
    </message>
    <message id="cover.text_shadow_blur">
        <source>Shadow blur</source>
        <translation>Shadow blur</translation>
    </message>
    <message id="cover.text_shadow_color">
        <source>Shadow color</source>
        <translation>Shadow color</translation>
    </message>
    <message id="cover.text_shadow_opacity">
        <source>Shadow opacity</source>
        <translation>Shadow opacity</translation>
    </message>
    <message id="cover.text_shadow_x">
        <source>Shadow X offset</source>
        <translation>Shadow X offset</translation>
    </message>
    <message id="cover.text_shadow_y">
        <source>Shadow Y offset</source>
        <translation>Shadow Y offset</translation>
    </message>
    <message id="cover.text_stroke">
        <source>Text outline</source>
        <translation>Text outline</translation>
    </message>
    <message id="cover.text_stroke_color">
        <source>Outline color</source>
        <translation>Outline color</translation>
    </message>
    <message id="cover.text_stroke_width">
        <source>Outline width</source>
        <translation>Outline width</translation>
    </message>
    <message id="cover.the_custom_background_cannot_be_used">
        <source>The custom background %1 cannot be used: %2 Using the chart jacket instead.</source>
        <translation>The custom background %1 cannot be used: %2 Using the chart jacket instead.</translation>
    </message>
    <message id="cover.the_custom_background_image_was">
        <source>The custom background image was not found; using the chart jacket instead.</source>
        <translation>The custom background image was not found; using the chart jacket instead.</translation>
    </message>
    <message id="cover.the_layout_file_is_not">
        <source>The layout file is not valid JSON.</source>
        <translation>The layout file is not valid JSON.</translation>
    </message>
    <message id="cover.the_layout_has_too_many_layers">
        <source>The layout has %1 layers; a cover holds at most %2. Nothing was changed.</source>
        <translation>The layout has %1 layers; a cover holds at most %2. Nothing was changed.</translation>
    </message>
    <message id="cover.this_difficulty_has_no_chart">
        <source>This difficulty has no chart notes to render.</source>
        <translation>This difficulty has no chart notes to render.</translation>
    </message>
    <message id="cover.this_file_is_not_a">
        <source>This file is not a Vorlane cover layout.</source>
        <translation>This file is not a Vorlane cover layout.</translation>
    </message>
    <message id="cover.this_preset_needs_a_renderable">
        <source>This preset needs a renderable chart frame</source>
        <translation>This preset needs a renderable chart frame</translation>
    </message>
    <message id="cover.transparency">
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message id="cover.transparent">
        <source>Transparent</source>
        <translation>Transparent</translation>
    </message>
    <message id="cover.unlock">
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
    <message id="cover.window.title">
        <source>Cover Editor</source>
        <translation>Cover Editor</translation>
    </message>
    <message id="cover.window_creation_failed">
        <source>Failed to create the cover export window.</source>
        <translation>Failed to create the cover export window.</translation>
    </message>
    <message id="crash_recovery.notice.autosave_failed">
        <source>%1 Until %2 can be written again, unsaved changes have no backup: save often.</source>
        <translation>%1 Until %2 can be written again, unsaved changes have no backup: save often.</translation>
    </message>
    <message id="crash_recovery.notice.autosave_failed_title">
        <source>Autosave failed</source>
        <translation>Autosave failed</translation>
    </message>
    <message id="crash_recovery.notice.open_elsewhere">
        <source>This chart is also open in another Vorlane window, with unsaved changes. Each window keeps its own backups, but saving in one replaces what was saved in the other.</source>
        <translation>This chart is also open in another Vorlane window, with unsaved changes. Each window keeps its own backups, but saving in one replaces what was saved in the other.</translation>
    </message>
    <message id="crash_recovery.notice.open_elsewhere_title">
        <source>Open in another window</source>
        <translation>Open in another window</translation>
    </message>
    <message id="crash_recovery.notice.snapshot_too_large">
        <source>%1 is too large to be kept safe against a crash (%2 MB, the limit is %3 MB). Save it often.</source>
        <translation>%1 is too large to be kept safe against a crash (%2 MB, the limit is %3 MB). Save it often.</translation>
    </message>
    <message id="crash_recovery.notice.title">
        <source>Crash protection is off</source>
        <translation>Crash protection is off</translation>
    </message>
    <message id="crash_recovery.notice.user_backup_folder">
        <source>Backups for this chart are kept in %1</source>
        <translation>Backups for this chart are kept in %1</translation>
    </message>
    <message id="crash_recovery.notice.user_backup_folder_title">
        <source>Backup folder</source>
        <translation>Backup folder</translation>
    </message>
    <message id="dialog.batch_export.chart_folders">
        <source>Chart Folders</source>
        <translation>Chart Folders</translation>
    </message>
    <message id="dialog.batch_export.clear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="dialog.batch_export.difficulty">
        <source>Difficulty</source>
        <translation>Difficulty</translation>
    </message>
    <message id="dialog.batch_export.drop_folders">
        <source>Drop chart folders here to add them</source>
        <translation>Drop chart folders here to add them</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_duration">
        <source>Failed to determine export duration for this chart.</source>
        <translation>Failed to determine export duration for this chart.</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_first">
        <source>Invalid &amp;first value in chart metadata.</source>
        <translation>Invalid &amp;first value in chart metadata.</translation>
    </message>
    <message id="dialog.batch_export.error.invalid_folder">
        <source>The selected path is not a valid folder.</source>
        <translation>The selected path is not a valid folder.</translation>
    </message>
    <message id="dialog.batch_export.error.missing_chart_file">
        <source>Missing maidata.txt.</source>
        <translation>Missing maidata.txt.</translation>
    </message>
    <message id="dialog.batch_export.error.missing_requested_difficulty">
        <source>Requested difficulty is missing.</source>
        <translation>Requested difficulty is missing.</translation>
    </message>
    <message id="dialog.batch_export.error.missing_track_file">
        <source>Missing track.mp3.</source>
        <translation>Missing track.mp3.</translation>
    </message>
    <message id="dialog.batch_export.error.no_chart_dirs">
        <source>Please add at least one chart folder.</source>
        <translation>Please add at least one chart folder.</translation>
    </message>
    <message id="dialog.batch_export.error.no_difficulties">
        <source>Please select at least one difficulty.</source>
        <translation>Please select at least one difficulty.</translation>
    </message>
    <message id="dialog.batch_export.error.no_output_dir">
        <source>Please choose an output folder.</source>
        <translation>Please choose an output folder.</translation>
    </message>
    <message id="dialog.batch_export.error.no_selected_difficulties_in_folder">
        <source>None of the selected difficulties exist in this folder: %1</source>
        <translation>None of the selected difficulties exist in this folder: %1</translation>
    </message>
    <message id="dialog.batch_export.error.output_dir_create_failed">
        <source>Failed to create output folder.</source>
        <translation>Failed to create output folder.</translation>
    </message>
    <message id="dialog.batch_export.error.read_chart_failed">
        <source>Failed to read %1.</source>
        <translation>Failed to read %1.</translation>
    </message>
    <message id="dialog.batch_export.error.validation_failed_count">
        <source>Syntax check failed with %1 error(s).</source>
        <translation>Syntax check failed with %1 error(s).</translation>
    </message>
    <message id="dialog.batch_export.error.validation_failed_detail">
        <source>Syntax check failed: %1</source>
        <translation>Syntax check failed: %1</translation>
    </message>
    <message id="dialog.batch_export.message.canceled">
        <source>Batch export canceled.</source>
        <translation>Batch export canceled.</translation>
    </message>
    <message id="dialog.batch_export.message.output_files">
        <source>Output files:</source>
        <translation>Output files:</translation>
    </message>
    <message id="dialog.batch_export.message.partial_failed">
        <source>Batch export finished with failures.
Succeeded: %1
Failed: %2</source>
        <translation>Batch export finished with failures.
Succeeded: %1
Failed: %2</translation>
    </message>
    <message id="dialog.batch_export.message.success">
        <source>Batch export completed: %1 file(s).</source>
        <translation>Batch export completed: %1 file(s).</translation>
    </message>
    <message id="dialog.batch_export.no_chart_folders">
        <source>No chart folders added</source>
        <translation>No chart folders added</translation>
    </message>
    <message id="dialog.batch_export.progress.exporting_named">
        <source>Exporting %1/%2
%3</source>
        <translation>Exporting %1/%2
%3</translation>
    </message>
    <message id="dialog.batch_export.select_charts">
        <source>Select Chart Folders</source>
        <translation>Select Chart Folders</translation>
    </message>
    <message id="dialog.batch_export.select_folder">
        <source>Select Folder</source>
        <translation>Select Folder</translation>
    </message>
    <message id="dialog.normalize.apply">
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="dialog.normalize.compact_single_line">
        <source>Compact format</source>
        <translation>Compact format</translation>
    </message>
    <message id="dialog.normalize.segment_preserving">
        <source>Preserve segments</source>
        <translation>Preserve segments</translation>
    </message>
    <message id="dialog.preferences.background.choose">
        <source>Choose...</source>
        <translation>Choose...</translation>
    </message>
    <message id="dialog.preferences.background.clear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="dialog.preferences.background.file_picker_unavailable">
        <source>The image picker is unavailable.</source>
        <translation>The image picker is unavailable.</translation>
    </message>
    <message id="dialog.preferences.background.image_error">
        <source>The selected image cannot be read.</source>
        <translation>The selected image cannot be read.</translation>
    </message>
    <message id="dialog.preferences.background.image_filter">
        <source>Images (*.png *.jpg *.jpeg *.bmp *.webp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.bmp *.webp)</translation>
    </message>
    <message id="dialog.preferences.background.position">
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message id="dialog.preferences.background.position.bottom">
        <source>Bottom</source>
        <translation>Bottom</translation>
    </message>
    <message id="dialog.preferences.background.position.center">
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message id="dialog.preferences.background.position.left">
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message id="dialog.preferences.background.position.left_bottom">
        <source>Left Bottom</source>
        <translation>Left Bottom</translation>
    </message>
    <message id="dialog.preferences.background.position.left_top">
        <source>Left Top</source>
        <translation>Left Top</translation>
    </message>
    <message id="dialog.preferences.background.position.right">
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message id="dialog.preferences.background.position.right_bottom">
        <source>Right Bottom</source>
        <translation>Right Bottom</translation>
    </message>
    <message id="dialog.preferences.background.position.right_top">
        <source>Right Top</source>
        <translation>Right Top</translation>
    </message>
    <message id="dialog.preferences.background.position.top">
        <source>Top</source>
        <translation>Top</translation>
    </message>
    <message id="dialog.preferences.background.scale.center">
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message id="dialog.preferences.background.scale.contain">
        <source>Contain</source>
        <translation>Contain</translation>
    </message>
    <message id="dialog.preferences.background.scale.cover">
        <source>Cover</source>
        <translation>Cover</translation>
    </message>
    <message id="dialog.preferences.background.scale.repeat">
        <source>Repeat</source>
        <translation>Repeat</translation>
    </message>
    <message id="dialog.preferences.background.scale.stretch">
        <source>Stretch</source>
        <translation>Stretch</translation>
    </message>
    <message id="dialog.preferences.background_group">
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message id="dialog.preferences.blur_materials">
        <source>Blur materials</source>
        <translation>Blur materials</translation>
    </message>
    <message id="dialog.preferences.editor_font_size">
        <source>Text Font Size</source>
        <translation>Text Font Size</translation>
    </message>
    <message id="dialog.preferences.editor_group">
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message id="dialog.preferences.editor_line_spacing">
        <source>Line Spacing</source>
        <translation>Line Spacing</translation>
    </message>
    <message id="dialog.preferences.font.default">
        <source>Default font</source>
        <translation>Default font</translation>
    </message>
    <message id="dialog.preferences.font.family">
        <source>Chart text font</source>
        <translation>Chart text font</translation>
    </message>
    <message id="dialog.preferences.font.monospace">
        <source>Monospace</source>
        <translation>Monospace</translation>
    </message>
    <message id="dialog.preferences.font.reset">
        <source>Restore default</source>
        <translation>Restore default</translation>
    </message>
    <message id="dialog.preferences.font.sample">
        <source>Example chart comment</source>
        <translation>Example chart comment</translation>
    </message>
    <message id="dialog.preferences.font.search">
        <source>Search installed fonts…</source>
        <translation>Search installed fonts…</translation>
    </message>
    <message id="dialog.preferences.group.appearance">
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
    <message id="dialog.preferences.group.background_image">
        <source>Background image</source>
        <translation>Background image</translation>
    </message>
    <message id="dialog.preferences.group.chart_transforms">
        <source>Chart transforms</source>
        <translation>Chart transforms</translation>
    </message>
    <message id="dialog.preferences.group.editing_aids">
        <source>Editing aids</source>
        <translation>Editing aids</translation>
    </message>
    <message id="dialog.preferences.group.input">
        <source>Input</source>
        <translation>Input</translation>
    </message>
    <message id="dialog.preferences.group.playback">
        <source>Playback</source>
        <translation>Playback</translation>
    </message>
    <message id="dialog.preferences.group.presentation">
        <source>Presentation</source>
        <translation>Presentation</translation>
    </message>
    <message id="dialog.preferences.group.rendering">
        <source>Rendering</source>
        <translation>Rendering</translation>
    </message>
    <message id="dialog.preferences.group.timeline">
        <source>Timeline</source>
        <translation>Timeline</translation>
    </message>
    <message id="dialog.preferences.group.typography">
        <source>Typography</source>
        <translation>Typography</translation>
    </message>
    <message id="dialog.preferences.group.video">
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message id="dialog.preferences.group.workspace">
        <source>Workspace</source>
        <translation>Workspace</translation>
    </message>
    <message id="dialog.preferences.interface_layout">
        <source>Interface layout</source>
        <translation>Interface layout</translation>
    </message>
    <message id="dialog.preferences.language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="dialog.preferences.language.chinese">
        <source>Simplified Chinese</source>
        <translation>Simplified Chinese</translation>
    </message>
    <message id="dialog.preferences.language.english">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="dialog.preferences.language.japanese">
        <source>Japanese</source>
        <translation>Japanese</translation>
    </message>
    <message id="dialog.preferences.language.system">
        <source>Follow System</source>
        <translation>Follow System</translation>
    </message>
    <message id="dialog.preferences.layout.editor_preview">
        <source>Editor | Preview</source>
        <translation>Editor | Preview</translation>
    </message>
    <message id="dialog.preferences.layout.preview_editor">
        <source>Preview | Editor</source>
        <translation>Preview | Editor</translation>
    </message>
    <message id="dialog.preferences.performance_group">
        <source>Performance</source>
        <translation>Performance</translation>
    </message>
    <message id="dialog.preferences.shortcuts_group">
        <source>Shortcuts</source>
        <translation>Shortcuts</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode">
        <source>Navigation mode</source>
        <translation>Navigation mode</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode.efficient">
        <source>Classic (1.x)</source>
        <translation>Classic (1.x)</translation>
    </message>
    <message id="dialog.preferences.sidebar_mode.standard">
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message id="dialog.preferences.theme.catppuccin_latte">
        <source>Latte</source>
        <translation>Latte</translation>
    </message>
    <message id="dialog.preferences.theme.catppuccin_mocha">
        <source>Mocha</source>
        <translation>Mocha</translation>
    </message>
    <message id="dialog.preferences.theme.comment_sample">
        <source>Comment</source>
        <translation>Comment</translation>
    </message>
    <message id="dialog.preferences.theme.dark">
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
    <message id="dialog.preferences.theme.dark_palette">
        <source>Dark theme</source>
        <translation>Dark theme</translation>
    </message>
    <message id="dialog.preferences.theme.default_dark">
        <source>Default Dark</source>
        <translation>Default Dark</translation>
    </message>
    <message id="dialog.preferences.theme.default_light">
        <source>Default Light</source>
        <translation>Default Light</translation>
    </message>
    <message id="dialog.preferences.theme.dracula">
        <source>Dracula</source>
        <translation>Dracula</translation>
    </message>
    <message id="dialog.preferences.theme.forest">
        <source>Si-callion</source>
        <translation>Si-callion</translation>
    </message>
    <message id="dialog.preferences.theme.lavender">
        <source>Lavender</source>
        <translation>Lavender</translation>
    </message>
    <message id="dialog.preferences.theme.legacy_dark">
        <source>Classic Dark</source>
        <translation>Classic Dark</translation>
    </message>
    <message id="dialog.preferences.theme.legacy_light">
        <source>Classic Light</source>
        <translation>Classic Light</translation>
    </message>
    <message id="dialog.preferences.theme.light">
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message id="dialog.preferences.theme.light_palette">
        <source>Light theme</source>
        <translation>Light theme</translation>
    </message>
    <message id="dialog.preferences.theme.midnight">
        <source>Midnight</source>
        <translation>Midnight</translation>
    </message>
    <message id="dialog.preferences.theme.mode">
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
    <message id="dialog.preferences.theme.noah">
        <source>Noa</source>
        <translation>Noa</translation>
    </message>
    <message id="dialog.preferences.theme.nord">
        <source>Nord</source>
        <translation>Nord</translation>
    </message>
    <message id="dialog.preferences.theme.paper">
        <source>Warm Paper</source>
        <translation>Warm Paper</translation>
    </message>
    <message id="dialog.preferences.theme.sky">
        <source>Sky Blue</source>
        <translation>Sky Blue</translation>
    </message>
    <message id="dialog.preferences.theme.system">
        <source>Follow System</source>
        <translation>Follow System</translation>
    </message>
    <message id="dialog.preferences.theme.tokyo_night">
        <source>Tokyo Night</source>
        <translation>Tokyo Night</translation>
    </message>
    <message id="dialog.preferences.theme.yuzu">
        <source>Yuzu</source>
        <translation>Yuzu</translation>
    </message>
    <message id="dialog.preferences.title">
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message id="dialog.preferences.ui_scale">
        <source>Interface zoom</source>
        <translation>Interface zoom</translation>
    </message>
    <message id="dialog.preferences.update.auto_check">
        <source>Check for updates at startup</source>
        <translation>Check for updates at startup</translation>
    </message>
    <message id="dialog.preferences.update.check_now">
        <source>Check now</source>
        <translation>Check now</translation>
    </message>
    <message id="dialog.preferences.update.failed">
        <source>Check failed. Try again later.</source>
        <translation>Check failed. Try again later.</translation>
    </message>
    <message id="dialog.preferences.update.last_check">
        <source>Last checked: %1</source>
        <translation>Last checked: %1</translation>
    </message>
    <message id="dialog.preferences.update.no_package">
        <source>No update package for this platform</source>
        <translation>No update package for this platform</translation>
    </message>
    <message id="dialog.preferences.update.up_to_date">
        <source>You are up to date</source>
        <translation>You are up to date</translation>
    </message>
    <message id="dialog.preferences.updates_group">
        <source>Updates</source>
        <translation>Updates</translation>
    </message>
    <message id="dialog.render_settings.audio.answer">
        <source>Answer Sound</source>
        <translation>Answer Sound</translation>
    </message>
    <message id="dialog.render_settings.audio.break">
        <source>Break</source>
        <translation>Break</translation>
    </message>
    <message id="dialog.render_settings.audio.break_slide">
        <source>Break Slide</source>
        <translation>Break Slide</translation>
    </message>
    <message id="dialog.render_settings.audio.ex">
        <source>EX</source>
        <translation>EX</translation>
    </message>
    <message id="dialog.render_settings.audio.firework">
        <source>Hanabi</source>
        <translation>Hanabi</translation>
    </message>
    <message id="dialog.render_settings.audio.global">
        <source>Global Volume</source>
        <translation>Global Volume</translation>
    </message>
    <message id="dialog.render_settings.audio.intro">
        <source>Export Intro</source>
        <translation>Export Intro</translation>
    </message>
    <message id="dialog.render_settings.audio.slide">
        <source>Slide</source>
        <translation>Slide</translation>
    </message>
    <message id="dialog.render_settings.audio.tap">
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message id="dialog.render_settings.audio.touch">
        <source>Touch</source>
        <translation>Touch</translation>
    </message>
    <message id="dialog.render_settings.audio.track">
        <source>Track</source>
        <translation>Track</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display">
        <source>Center Display</source>
        <translation>Center Display</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.achievement_dx_minus_100">
        <source>ACHIEVEMENT DX (100-)</source>
        <translation>ACHIEVEMENT DX (100-)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.achievement_dx_minus_101">
        <source>ACHIEVEMENT DX (101-)</source>
        <translation>ACHIEVEMENT DX (101-)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.achievement_dx_plus">
        <source>ACHIEVEMENT DX (+)</source>
        <translation>ACHIEVEMENT DX (+)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.achievement_finale_plus">
        <source>ACHIEVEMENT FINALE (+)</source>
        <translation>ACHIEVEMENT FINALE (+)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.combo">
        <source>Combo</source>
        <translation>Combo</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.dx_score_minus">
        <source>DX SCORE (-)</source>
        <translation>DX SCORE (-)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.dx_score_plus">
        <source>DX SCORE (+)</source>
        <translation>DX SCORE (+)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.center_display.off">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="dialog.render_settings.gameplay.force_labeled_judge_line_when_paused">
        <source>Show judge area while preview is paused</source>
        <translation>Show judge area while preview is paused</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect">
        <source>Judge Effect Display</source>
        <translation>Judge Effect Display</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.break">
        <source>break</source>
        <translation>break</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.slide">
        <source>slide</source>
        <translation>slide</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.tap">
        <source>tap</source>
        <translation>tap</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_effect.touch">
        <source>touch</source>
        <translation>touch</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line">
        <source>Judge Line</source>
        <translation>Judge Line</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.area">
        <source>Judge Area</source>
        <translation>Judge Area</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.area_labeled">
        <source>Judge Area (Labeled)</source>
        <translation>Judge Area (Labeled)</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.line">
        <source>Line</source>
        <translation>Line</translation>
    </message>
    <message id="dialog.render_settings.gameplay.judge_line.point">
        <source>Point</source>
        <translation>Point</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order">
        <source>Slide Stack Order</source>
        <translation>Slide Stack Order</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order.dx_style">
        <source>DX Style</source>
        <translation>DX Style</translation>
    </message>
    <message id="dialog.render_settings.gameplay.slide_stack_order.finale_style">
        <source>FiNALE Style</source>
        <translation>FiNALE Style</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance">
        <source>Tap Judge Text Distance</source>
        <translation>Tap Judge Text Distance</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.inner">
        <source>Inner</source>
        <translation>Inner</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.middle">
        <source>Middle</source>
        <translation>Middle</translation>
    </message>
    <message id="dialog.render_settings.gameplay.tap_judge_text_distance.outer">
        <source>Outer</source>
        <translation>Outer</translation>
    </message>
    <message id="dialog.render_settings.gameplay_group">
        <source>Gameplay Settings</source>
        <translation>Gameplay Settings</translation>
    </message>
    <message id="dialog.render_settings.music.default_intro_sound">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="dialog.render_settings.music.intro_sound">
        <source>Intro music</source>
        <translation>Intro music</translation>
    </message>
    <message id="dialog.render_settings.preview.canvas_frame_rate.120">
        <source>120 FPS</source>
        <translation>120 FPS</translation>
    </message>
    <message id="dialog.render_settings.preview.canvas_frame_rate.30">
        <source>30 FPS</source>
        <translation>30 FPS</translation>
    </message>
    <message id="dialog.render_settings.preview.canvas_frame_rate.60">
        <source>60 FPS</source>
        <translation>60 FPS</translation>
    </message>
    <message id="dialog.render_settings.preview.canvas_frame_rate.display">
        <source>Display Refresh Rate</source>
        <translation>Display Refresh Rate</translation>
    </message>
    <message id="dialog.render_settings.preview.debug">
        <source>Show preview debug info</source>
        <translation>Show preview debug info</translation>
    </message>
    <message id="dialog.render_settings.preview_group">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="dialog.render_settings.skin_group">
        <source>Skin Settings</source>
        <translation>Skin Settings</translation>
    </message>
    <message id="dialog.render_settings.video.brightness">
        <source>Background/PV Brightness</source>
        <translation>Background/PV Brightness</translation>
    </message>
    <message id="dialog.render_settings.video.brightness_inner">
        <source>Inner Brightness</source>
        <translation>Inner Brightness</translation>
    </message>
    <message id="dialog.render_settings.video.brightness_outer">
        <source>Outer Brightness</source>
        <translation>Outer Brightness</translation>
    </message>
    <message id="dialog.render_settings.video.firework_brightness">
        <source>Firework brightness</source>
        <translation>Firework brightness</translation>
    </message>
    <message id="dialog.render_settings.video.layout_square_scale">
        <source>Stage Display Scale</source>
        <translation>Stage Display Scale</translation>
    </message>
    <message id="dialog.render_settings.video.scale.fill">
        <source>Fill (crop if needed)</source>
        <translation>Fill (crop if needed)</translation>
    </message>
    <message id="dialog.render_settings.video.scale.fit">
        <source>Fit (keep full image, may letterbox)</source>
        <translation>Fit (keep full image, may letterbox)</translation>
    </message>
    <message id="dialog.render_settings.video.scale.inner_circle_fit_outer_fill">
        <source>Inner 1:1 Fit + Outer Fill</source>
        <translation>Inner 1:1 Fit + Outer Fill</translation>
    </message>
    <message id="dialog.render_settings.video.scale.square_fit">
        <source>1:1 Fit (center square)</source>
        <translation>1:1 Fit (center square)</translation>
    </message>
    <message id="dialog.render_settings.video.scale_mode">
        <source>Background / PV Scale Mode</source>
        <translation>Background / PV Scale Mode</translation>
    </message>
    <message id="dialog.render_settings.video.skin">
        <source>Skin</source>
        <translation>Skin</translation>
    </message>
    <message id="dialog.render_settings.video.skin.dx">
        <source>DX</source>
        <translation>DX</translation>
    </message>
    <message id="dialog.render_settings.video.skin.import">
        <source>Import...</source>
        <translation>Import...</translation>
    </message>
    <message id="dialog.render_settings.video.skin.standard">
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message id="dialog.render_settings.video.smooth_brightness">
        <source>Smooth brightness</source>
        <translation>Smooth brightness</translation>
    </message>
    <message id="dialog.render_settings.video.tap_flow_speed">
        <source>Tap Flow Speed</source>
        <translation>Tap Flow Speed</translation>
    </message>
    <message id="dialog.render_settings.video.touch_flow_speed">
        <source>Touch Flow Speed</source>
        <translation>Touch Flow Speed</translation>
    </message>
    <message id="dialog.render_settings.video.touch_pad_authoring_shortcut">
        <source>Enable touch click input</source>
        <translation>Enable touch click input</translation>
    </message>
    <message id="dialog.render_settings.visual_group">
        <source>Visual Settings</source>
        <translation>Visual Settings</translation>
    </message>
    <message id="dialog.restore_backup.abnormal_exit_confirm">
        <source>Vorlane did not exit normally last time.

Restore the backup from %1?</source>
        <translation>Vorlane did not exit normally last time.

Restore the backup from %1?</translation>
    </message>
    <message id="dialog.restore_backup.confirm">
        <source>Restore the backup from %1?</source>
        <translation>Restore the backup from %1?</translation>
    </message>
    <message id="dialog.restore_backup.missing">
        <source>Backup file does not exist:
%1</source>
        <translation>Backup file does not exist:
%1</translation>
    </message>
    <message id="dialog.restore_backup.other_editor_confirm">
        <source>Another Vorlane window also had unsaved changes in this chart.

Restore its backup from %1? The text shown now stays in the backups.</source>
        <translation>Another Vorlane window also had unsaved changes in this chart.

Restore its backup from %1? The text shown now stays in the backups.</translation>
    </message>
    <message id="dialog.restore_backup.read_failed">
        <source>Cannot read backup file:
%1</source>
        <translation>Cannot read backup file:
%1</translation>
    </message>
    <message id="dialog.restore_backup.title">
        <source>Restore Backup</source>
        <translation>Restore Backup</translation>
    </message>
    <message id="dialog.skin_settings.chart_effect">
        <source>Judge Effect</source>
        <translation>Judge Effect</translation>
    </message>
    <message id="dialog.skin_settings.chart_effect.standard">
        <source>SD</source>
        <translation>SD</translation>
    </message>
    <message id="dialog.skin_settings.chart_effect.starry">
        <source>DX</source>
        <translation>DX</translation>
    </message>
    <message id="dialog.skin_settings.firework">
        <source>Firework effect</source>
        <translation>Firework effect</translation>
    </message>
    <message id="dialog.skin_settings.firework.modern">
        <source>Modern</source>
        <translation>Modern</translation>
    </message>
    <message id="dialog.skin_settings.firework.standard">
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message id="dialog.skin_settings.open_directory">
        <source>Open Directory</source>
        <translation>Open Directory</translation>
    </message>
    <message id="dialog.unsaved_changes.message">
        <source>Current document has unsaved changes. Save before continue?</source>
        <translation>Current document has unsaved changes. Save before continue?</translation>
    </message>
    <message id="dialog.unsaved_changes.title">
        <source>Unsaved Changes</source>
        <translation>Unsaved Changes</translation>
    </message>
    <message id="dialog.unsaved_field_changes.field.metadata">
        <source>Metadata</source>
        <translation>Metadata</translation>
    </message>
    <message id="dialog.unsaved_tab_changes.message">
        <source>%1 has unsaved changes. Save before closing this tab?</source>
        <translation>%1 has unsaved changes. Save before closing this tab?</translation>
    </message>
    <message id="dialog.unsaved_tab_changes.title">
        <source>Save Changes</source>
        <translation>Save Changes</translation>
    </message>
    <message id="dialog.update.download">
        <source>Open download page</source>
        <translation>Open download page</translation>
    </message>
    <message id="dialog.update.message">
        <source>Vorlane %1 has been released.</source>
        <translation>Vorlane %1 has been released.</translation>
    </message>
    <message id="dialog.update.released">
        <source>Released: %1</source>
        <translation>Released: %1</translation>
    </message>
    <message id="dialog.update.size">
        <source>Download size: %1</source>
        <translation>Download size: %1</translation>
    </message>
    <message id="dialog.update.skip">
        <source>Skip this version</source>
        <translation>Skip this version</translation>
    </message>
    <message id="dialog.update.title">
        <source>Update available</source>
        <translation>Update available</translation>
    </message>
    <message id="dialog.video_export.audio_bitrate">
        <source>Audio quality</source>
        <translation>Audio quality</translation>
    </message>
    <message id="dialog.video_export.choose_intro_background">
        <source>Choose intro background</source>
        <translation>Choose intro background</translation>
    </message>
    <message id="dialog.video_export.error.audio_failed">
        <source>Could not generate the export audio track.</source>
        <translation>Could not generate the export audio track.</translation>
    </message>
    <message id="dialog.video_export.error.audio_too_long">
        <source>The export is too long: its sound holds at most %1 hours. Export a shorter range.</source>
        <translation>The export is too long: its sound holds at most %1 hours. Export a shorter range.</translation>
    </message>
    <message id="dialog.video_export.error.background_failed">
        <source>The chart's background picture or video could not be loaded.</source>
        <translation>The chart's background picture or video could not be loaded.</translation>
    </message>
    <message id="dialog.video_export.error.disk_full_output">
        <source>%1 is out of space, so the exported file could not be written.</source>
        <translation>%1 is out of space, so the exported file could not be written.</translation>
    </message>
    <message id="dialog.video_export.error.disk_full_temp">
        <source>%1 is out of space. Export writes the video to the system temp folder (%2) first.</source>
        <translation>%1 is out of space. Export writes the video to the system temp folder (%2) first.</translation>
    </message>
    <message id="dialog.video_export.error.encode_failed">
        <source>Video encoding failed.</source>
        <translation>Video encoding failed.</translation>
    </message>
    <message id="dialog.video_export.error.executable_missing">
        <source>Failed to locate Vorlane executable.</source>
        <translation>Failed to locate Vorlane executable.</translation>
    </message>
    <message id="dialog.video_export.error.failed">
        <source>Export failed.</source>
        <translation>Export failed.</translation>
    </message>
    <message id="dialog.video_export.error.failed_title">
        <source>Export Failed</source>
        <translation>Export Failed</translation>
    </message>
    <message id="dialog.video_export.error.ffmpeg_missing">
        <source>The ffmpeg component is missing. Reinstall Vorlane and try again.</source>
        <translation>The ffmpeg component is missing. Reinstall Vorlane and try again.</translation>
    </message>
    <message id="dialog.video_export.error.launch_failed">
        <source>Failed to start background export.</source>
        <translation>Failed to start background export.</translation>
    </message>
    <message id="dialog.video_export.error.no_difficulty">
        <source>No active difficulty is selected.</source>
        <translation>No active difficulty is selected.</translation>
    </message>
    <message id="dialog.video_export.error.odd_size">
        <source>The video's width and height must be even numbers.</source>
        <translation>The video's width and height must be even numbers.</translation>
    </message>
    <message id="dialog.video_export.error.output_dir_unwritable">
        <source>Could not create files in the output folder (%1).</source>
        <translation>Could not create files in the output folder (%1).</translation>
    </message>
    <message id="dialog.video_export.error.output_name_too_long">
        <source>The output file name is longer than the 255 bytes a file name may have. Choose a shorter name.</source>
        <translation>The output file name is longer than the 255 bytes a file name may have. Choose a shorter name.</translation>
    </message>
    <message id="dialog.video_export.error.output_write_failed">
        <source>Could not write %1. Another app may be using the file.</source>
        <translation>Could not write %1. Another app may be using the file.</translation>
    </message>
    <message id="dialog.video_export.error.render_failed">
        <source>Rendering the export frames failed.</source>
        <translation>Rendering the export frames failed.</translation>
    </message>
    <message id="dialog.video_export.error.size_limit_too_small">
        <source>The size limit cannot hold this export's audio. Raise the limit or lower the audio bitrate.</source>
        <translation>The size limit cannot hold this export's audio. Raise the limit or lower the audio bitrate.</translation>
    </message>
    <message id="dialog.video_export.error.skin_missing">
        <source>Preview skin assets were not found.</source>
        <translation>Preview skin assets were not found.</translation>
    </message>
    <message id="dialog.video_export.error.temp_dir_failed">
        <source>Could not create files in the system temp folder (%1).</source>
        <translation>Could not create files in the system temp folder (%1).</translation>
    </message>
    <message id="dialog.video_export.error.track_not_audio">
        <source>The track %1 could not be read as audio. Replace it with an MP3, WAV, FLAC or OGG file that plays, then export again.</source>
        <translation>The track %1 could not be read as audio. Replace it with an MP3, WAV, FLAC or OGG file that plays, then export again.</translation>
    </message>
    <message id="dialog.video_export.error.unknown">
        <source>The export did not finish. See the details below.</source>
        <translation>The export did not finish. See the details below.</translation>
    </message>
    <message id="dialog.video_export.error.worker_busy">
        <source>Another export is already running.</source>
        <translation>Another export is already running.</translation>
    </message>
    <message id="dialog.video_export.error.worker_crash">
        <source>The export stopped unexpectedly.</source>
        <translation>The export stopped unexpectedly.</translation>
    </message>
    <message id="dialog.video_export.error.worker_exit">
        <source>The export stopped unexpectedly.</source>
        <translation>The export stopped unexpectedly.</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_final_attempt">
        <source>Safe-mode retry diagnostics</source>
        <translation>Safe-mode retry diagnostics</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_first_attempt">
        <source>First attempt diagnostics</source>
        <translation>First attempt diagnostics</translation>
    </message>
    <message id="dialog.video_export.error.worker_retry_note">
        <source>The first attempt stopped unexpectedly, so the export was retried in compatibility mode.</source>
        <translation>The first attempt stopped unexpectedly, so the export was retried in compatibility mode.</translation>
    </message>
    <message id="dialog.video_export.error.worker_write_failed">
        <source>Failed to send export snapshot to worker.</source>
        <translation>Failed to send export snapshot to worker.</translation>
    </message>
    <message id="dialog.video_export.estimated_size">
        <source>Estimated size: %1</source>
        <translation>Estimated size: %1</translation>
    </message>
    <message id="dialog.video_export.fps">
        <source>FPS</source>
        <translation>FPS</translation>
    </message>
    <message id="dialog.video_export.message.canceled">
        <source>Export canceled.</source>
        <translation>Export canceled.</translation>
    </message>
    <message id="dialog.video_export.message.completed">
        <source>Export completed.</source>
        <translation>Export completed.</translation>
    </message>
    <message id="dialog.video_export.message.no_track">
        <source>The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg.</source>
        <translation>The video is silent: the chart folder has no track.mp3, track.wav, track.flac or track.ogg.</translation>
    </message>
    <message id="dialog.video_export.option.hud_font">
        <source>HUD Font</source>
        <translation>HUD Font</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area">
        <source>Area</source>
        <translation>Area</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.center_display">
        <source>Center display</source>
        <translation>Center display</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.chart_info">
        <source>Top-left export info</source>
        <translation>Top-left export info</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.debug">
        <source>Debug info</source>
        <translation>Debug info</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.object_stats">
        <source>Object stats</source>
        <translation>Object stats</translation>
    </message>
    <message id="dialog.video_export.option.hud_font_area.timestamp">
        <source>Bottom-left timestamp</source>
        <translation>Bottom-left timestamp</translation>
    </message>
    <message id="dialog.video_export.option.import_hud_font">
        <source>Import Font</source>
        <translation>Import Font</translation>
    </message>
    <message id="dialog.video_export.option.show_object_stats">
        <source>Show object stats</source>
        <translation>Show object stats</translation>
    </message>
    <message id="dialog.video_export.option.show_timestamp">
        <source>Show bottom-left timestamp</source>
        <translation>Show bottom-left timestamp</translation>
    </message>
    <message id="dialog.video_export.output_mode">
        <source>Output Format</source>
        <translation>Output Format</translation>
    </message>
    <message id="dialog.video_export.progress.canceling">
        <source>Canceling export...</source>
        <translation>Canceling export...</translation>
    </message>
    <message id="dialog.video_export.progress.done">
        <source>Done.</source>
        <translation>Done.</translation>
    </message>
    <message id="dialog.video_export.progress.finalizing_encode">
        <source>Finalizing video...</source>
        <translation>Finalizing video...</translation>
    </message>
    <message id="dialog.video_export.progress.finalizing_wav">
        <source>Finalizing WAV audio…</source>
        <translation>Finalizing WAV audio…</translation>
    </message>
    <message id="dialog.video_export.progress.finishing">
        <source>Finishing up...</source>
        <translation>Finishing up...</translation>
    </message>
    <message id="dialog.video_export.progress.generic">
        <source>Exporting...</source>
        <translation>Exporting...</translation>
    </message>
    <message id="dialog.video_export.progress.preparing">
        <source>Preparing export...</source>
        <translation>Preparing export...</translation>
    </message>
    <message id="dialog.video_export.progress.preparing_audio">
        <source>Preparing audio...</source>
        <translation>Preparing audio...</translation>
    </message>
    <message id="dialog.video_export.progress.remaining">
        <source>About %1 remaining</source>
        <translation>About %1 remaining</translation>
    </message>
    <message id="dialog.video_export.progress.rendering">
        <source>Rendering frames...</source>
        <translation>Rendering frames...</translation>
    </message>
    <message id="dialog.video_export.progress.rendering_count">
        <source>Rendering frames... %1/%2</source>
        <translation>Rendering frames... %1/%2</translation>
    </message>
    <message id="dialog.video_export.progress.repacking">
        <source>Finalizing video...</source>
        <translation>Finalizing video...</translation>
    </message>
    <message id="dialog.video_export.progress.retrying_safe_mode">
        <source>Export worker crashed. Retrying in safe mode...</source>
        <translation>Export worker crashed. Retrying in safe mode...</translation>
    </message>
    <message id="dialog.video_export.progress.starting_export">
        <source>Starting export...</source>
        <translation>Starting export...</translation>
    </message>
    <message id="dialog.video_export.progress.starting_ffmpeg">
        <source>Starting ffmpeg...</source>
        <translation>Starting ffmpeg...</translation>
    </message>
    <message id="dialog.video_export.progress.worker_ready">
        <source>Worker ready...</source>
        <translation>Worker ready...</translation>
    </message>
    <message id="dialog.video_export.quality_level">
        <source>Quality</source>
        <translation>Quality</translation>
    </message>
    <message id="dialog.video_export.quality_level.high">
        <source>High</source>
        <translation>High</translation>
    </message>
    <message id="dialog.video_export.quality_level.small">
        <source>Compact</source>
        <translation>Compact</translation>
    </message>
    <message id="dialog.video_export.quality_level.standard">
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message id="dialog.video_export.range.end">
        <source>End</source>
        <translation>End</translation>
    </message>
    <message id="dialog.video_export.range.set_current">
        <source>Set to current value</source>
        <translation>Set to current value</translation>
    </message>
    <message id="dialog.video_export.range.start">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="dialog.video_export.rate_mode">
        <source>Export strategy</source>
        <translation>Export strategy</translation>
    </message>
    <message id="dialog.video_export.rate_mode.bitrate">
        <source>Bitrate</source>
        <translation>Bitrate</translation>
    </message>
    <message id="dialog.video_export.rate_mode.file_size">
        <source>Size limit</source>
        <translation>Size limit</translation>
    </message>
    <message id="dialog.video_export.rate_mode.quality">
        <source>Quality first</source>
        <translation>Quality first</translation>
    </message>
    <message id="dialog.video_export.resolution">
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message id="dialog.video_export.size_limit">
        <source>Size limit</source>
        <translation>Size limit</translation>
    </message>
    <message id="dialog.video_export.title">
        <source>Export Video</source>
        <translation>Export Video</translation>
    </message>
    <message id="dialog.video_export.video_bitrate">
        <source>Video bitrate</source>
        <translation>Video bitrate</translation>
    </message>
    <message id="dialog.video_export.volume.drive">
        <source>Drive %1:</source>
        <translation>Drive %1:</translation>
    </message>
    <message id="dialog.video_export.volume.named">
        <source>Disk “%1”</source>
        <translation>Disk “%1”</translation>
    </message>
    <message id="dialog.video_export.volume.unknown">
        <source>The disk</source>
        <translation>The disk</translation>
    </message>
    <message id="document.all_difficulties_share_this_designer">
        <source>All difficulties share this designer</source>
        <translation>All difficulties share this designer</translation>
    </message>
    <message id="document.audio_files_filter">
        <source>Audio files (%1)</source>
        <translation>Audio files (%1)</translation>
    </message>
    <message id="document.cannot_open_chart">
        <source>The chart file could not be opened.</source>
        <translation>The chart file could not be opened.</translation>
    </message>
    <message id="document.cannot_replace">
        <source>Cannot replace:
%1</source>
        <translation>Cannot replace:
%1</translation>
    </message>
    <message id="document.cannot_write">
        <source>Cannot write:
%1</source>
        <translation>Cannot write:
%1</translation>
    </message>
    <message id="document.cannot_write_chart">
        <source>The chart file could not be written.</source>
        <translation>The chart file could not be written.</translation>
    </message>
    <message id="document.cannot_write_file">
        <source>Cannot write file:
%1</source>
        <translation>Cannot write file:
%1</translation>
    </message>
    <message id="document.changed_on_disk.message">
        <source>%1 was changed by another program or window after this window opened or last saved it. Overwrite replaces those changes with the text in this window; Save As keeps both; Cancel keeps the file as it is and your edits in this window.</source>
        <translation>%1 was changed by another program or window after this window opened or last saved it. Overwrite replaces those changes with the text in this window; Save As keeps both; Cancel keeps the file as it is and your edits in this window.</translation>
    </message>
    <message id="document.changed_on_disk.reload_hint">
        <source>This window has no unsaved edits: Reload shows the file as it is now.</source>
        <translation>This window has no unsaved edits: Reload shows the file as it is now.</translation>
    </message>
    <message id="document.changed_on_disk.title">
        <source>Chart changed on disk</source>
        <translation>Chart changed on disk</translation>
    </message>
    <message id="document.chart_section_every_2_measures">
        <source>Every 2 measures</source>
        <translation>Every 2 measures</translation>
    </message>
    <message id="document.chart_section_every_4_measures">
        <source>Every 4 measures</source>
        <translation>Every 4 measures</translation>
    </message>
    <message id="document.chart_section_none">
        <source>Continuous</source>
        <translation>Continuous</translation>
    </message>
    <message id="document.chart_sectioning">
        <source>Blank-line grouping</source>
        <translation>Blank-line grouping</translation>
    </message>
    <message id="document.choose_audio">
        <source>Choose audio</source>
        <translation>Choose audio</translation>
    </message>
    <message id="document.clear_all">
        <source>Clear all</source>
        <translation>Clear all</translation>
    </message>
    <message id="document.designer_management">
        <source>Designer management</source>
        <translation>Designer management</translation>
    </message>
    <message id="document.existing_track_preferred">
        <source>The chart folder already has %1, which will be used as the track instead of %2.</source>
        <translation>The chart folder already has %1, which will be used as the track instead of %2.</translation>
    </message>
    <message id="document.file_already_exists">
        <source>File Already Exists</source>
        <translation>File Already Exists</translation>
    </message>
    <message id="document.folder_missing.message">
        <source>The folder of this chart is no longer there:
%1

It was renamed, moved or deleted, and the chart's track and media went with it. Save As saves the chart where you choose, such as the folder's new place; Make Folder Again makes it anew with only the chart file in it; Cancel saves nothing and keeps your edits in this window.</source>
        <translation>The folder of this chart is no longer there:
%1

It was renamed, moved or deleted, and the chart's track and media went with it. Save As saves the chart where you choose, such as the folder's new place; Make Folder Again makes it anew with only the chart file in it; Cancel saves nothing and keeps your edits in this window.</translation>
    </message>
    <message id="document.folder_missing.title">
        <source>Chart folder missing</source>
        <translation>Chart folder missing</translation>
    </message>
    <message id="document.maidata_txt_already_exists_in">
        <source>maidata.txt already exists in the selected folder. Overwrite it?</source>
        <translation>maidata.txt already exists in the selected folder. Overwrite it?</translation>
    </message>
    <message id="document.manage_designer_names">
        <source>Manage</source>
        <translation>Manage</translation>
    </message>
    <message id="document.multiple_distinct_designer_names_were_detected">
        <source>Multiple distinct designer names were detected. Pick one to use everywhere, or choose &quot;Clear all&quot; to empty every field.</source>
        <translation>Multiple distinct designer names were detected. Pick one to use everywhere, or choose &quot;Clear all&quot; to empty every field.</translation>
    </message>
    <message id="document.new_failed">
        <source>New document failed</source>
        <translation>New document failed</translation>
    </message>
    <message id="document.no_chart_yet_records_des">
        <source>No chart yet — records &amp;des_%1 only.</source>
        <translation>No chart yet — records &amp;des_%1 only.</translation>
    </message>
    <message id="document.open_failed">
        <source>Open failed</source>
        <translation>Open failed</translation>
    </message>
    <message id="document.open_failed.binary">
        <source>The file holds binary data, not chart text.</source>
        <translation>The file holds binary data, not chart text.</translation>
    </message>
    <message id="document.open_failed.invalid_utf8">
        <source>The file is not valid UTF-8 text (at byte %1).</source>
        <translation>The file is not valid UTF-8 text (at byte %1).</translation>
    </message>
    <message id="document.open_failed.is_folder">
        <source>%1 is a folder, not a chart file. A chart folder holds its chart as a file named maidata.txt.</source>
        <translation>%1 is a folder, not a chart file. A chart folder holds its chart as a file named maidata.txt.</translation>
    </message>
    <message id="document.open_failed.no_chart_in_folder">
        <source>This folder has no %1. Open a chart folder that holds one, or the chart file itself.</source>
        <translation>This folder has no %1. Open a chart folder that holds one, or the chart file itself.</translation>
    </message>
    <message id="document.open_failed.not_found">
        <source>The file does not exist.</source>
        <translation>The file does not exist.</translation>
    </message>
    <message id="document.open_failed.not_readable">
        <source>The file cannot be read: %1.</source>
        <translation>The file cannot be read: %1.</translation>
    </message>
    <message id="document.open_failed.not_regular">
        <source>The path names a folder, a pipe or a device, not a regular file.</source>
        <translation>The path names a folder, a pipe or a device, not a regular file.</translation>
    </message>
    <message id="document.open_failed.path">
        <source>File: %1</source>
        <translation>File: %1</translation>
    </message>
    <message id="document.open_failed.too_large">
        <source>The file is %1 MB, more than the limit of %2 MB.</source>
        <translation>The file is %1 MB, more than the limit of %2 MB.</translation>
    </message>
    <message id="document.open_failed.unknown">
        <source>The reason is unknown.</source>
        <translation>The reason is unknown.</translation>
    </message>
    <message id="document.pick_the_canonical_designer">
        <source>Pick the canonical designer</source>
        <translation>Pick the canonical designer</translation>
    </message>
    <message id="document.replace_existing_confirm">
        <source>%1 already exists. Replace it with "%2"?</source>
        <translation>%1 already exists. Replace it with "%2"?</translation>
    </message>
    <message id="document.save_failed">
        <source>Save failed</source>
        <translation>Save failed</translation>
    </message>
    <message id="document.save_failed.not_a_folder">
        <source>Couldn't save the chart: a file named %1 stands where its folder should be.</source>
        <translation>Couldn't save the chart: a file named %1 stands where its folder should be.</translation>
    </message>
    <message id="document.selection_beats">
        <source>Selection beats: %1</source>
        <translation>Selection beats: %1</translation>
    </message>
    <message id="document.selection_beats_inexact">
        <source>Partial token; subdivision is approximate: %1</source>
        <translation>Partial token; subdivision is approximate: %1</translation>
    </message>
    <message id="document.subdivision_minus_1">
        <source>Subdivision -1</source>
        <translation>Subdivision -1</translation>
    </message>
    <message id="document.subdivision_minus_half">
        <source>Subdivision -1/2</source>
        <translation>Subdivision -1/2</translation>
    </message>
    <message id="document.subdivision_plus_1">
        <source>Subdivision +1</source>
        <translation>Subdivision +1</translation>
    </message>
    <message id="document.subdivision_plus_half">
        <source>Subdivision +1/2</source>
        <translation>Subdivision +1/2</translation>
    </message>
    <message id="document.track_may_differ">
        <source>Track may differ</source>
        <translation>Track may differ</translation>
    </message>
    <message id="document.unsupported_file_type">
        <source>Unsupported file type.
File: </source>
        <translation>Unsupported file type.
File: </translation>
    </message>
    <message id="document.untitled">
        <source>Untitled</source>
        <translation>Untitled</translation>
    </message>
    <message id="drop_chart.overwrite">
        <source>Overwrite</source>
        <translation>Overwrite</translation>
    </message>
    <message id="drop_chart.preview.create_folder">
        <source>New Folder</source>
        <translation>New Folder</translation>
    </message>
    <message id="drop_chart.preview.create_here">
        <source>The chart will be created here:

%1</source>
        <translation>The chart will be created here:

%1</translation>
    </message>
    <message id="drop_chart.preview.create_title">
        <source>New Chart</source>
        <translation>New Chart</translation>
    </message>
    <message id="drop_chart.preview.existing_project">
        <source>This folder already has a chart:

%1</source>
        <translation>This folder already has a chart:

%1</translation>
    </message>
    <message id="drop_chart.preview.open_title">
        <source>Open Chart</source>
        <translation>Open Chart</translation>
    </message>
    <message id="drop_chart.preview.single_track">
        <source>This folder already has %1. Create a separate chart folder?</source>
        <translation>This folder already has %1. Create a separate chart folder?</translation>
    </message>
    <message id="drop_chart.preview.title">
        <source>New or Open Chart</source>
        <translation>New or Open Chart</translation>
    </message>
    <message id="editor.bookmark.delete">
        <source>Delete Bookmark</source>
        <translation>Delete Bookmark</translation>
    </message>
    <message id="editor.bookmark.rename">
        <source>Rename Bookmark</source>
        <translation>Rename Bookmark</translation>
    </message>
    <message id="export.background_reason.device">
        <source>it is a device, not a video file.</source>
        <translation>it is a device, not a video file.</translation>
    </message>
    <message id="export.background_reason.fifo">
        <source>it is a named pipe (FIFO), not a video file.</source>
        <translation>it is a named pipe (FIFO), not a video file.</translation>
    </message>
    <message id="export.background_reason.folder">
        <source>it is a folder, not a video file.</source>
        <translation>it is a folder, not a video file.</translation>
    </message>
    <message id="export.background_reason.image_damaged">
        <source>its picture data is damaged or incomplete.</source>
        <translation>its picture data is damaged or incomplete.</translation>
    </message>
    <message id="export.background_reason.image_too_large">
        <source>its picture is too large to load: %1 × %2 pixels.</source>
        <translation>its picture is too large to load: %1 × %2 pixels.</translation>
    </message>
    <message id="export.background_reason.linked_file">
        <source>it is a symbolic link to %1; the media tools change only a video file kept in the chart folder itself.</source>
        <translation>it is a symbolic link to %1; the media tools change only a video file kept in the chart folder itself.</translation>
    </message>
    <message id="export.background_reason.socket">
        <source>it is a socket, not a video file.</source>
        <translation>it is a socket, not a video file.</translation>
    </message>
    <message id="export.background_reason.unreadable">
        <source>the file cannot be opened.</source>
        <translation>the file cannot be opened.</translation>
    </message>
    <message id="export.background_reason.unrecognized">
        <source>it is not a picture or video this program can read.</source>
        <translation>it is not a picture or video this program can read.</translation>
    </message>
    <message id="export.background_reason.video_undecodable">
        <source>its video cannot be decoded.</source>
        <translation>its video cannot be decoded.</translation>
    </message>
    <message id="export.background_unusable">
        <source>The background %1 cannot be used: %2</source>
        <translation>The background %1 cannot be used: %2</translation>
    </message>
    <message id="export.export_as_zip">
        <source>Export as ZIP</source>
        <translation>Export as ZIP</translation>
    </message>
    <message id="export.exported_to_1_2_file">
        <source>Exported to:
%1

%2 file(s) included:
%3</source>
        <translation>Exported to:
%1

%2 file(s) included:
%3</translation>
    </message>
    <message id="export.gif.action">
        <source>Export selected range as GIF</source>
        <translation>Export selected range as GIF</translation>
    </message>
    <message id="export.gif.clipboard_failed">
        <source>Could not copy the GIF to the clipboard.</source>
        <translation>Could not copy the GIF to the clipboard.</translation>
    </message>
    <message id="export.gif.clipboard_unavailable">
        <source>The GIF clipboard cache is unavailable.</source>
        <translation>The GIF clipboard cache is unavailable.</translation>
    </message>
    <message id="export.gif.completed">
        <source>GIF generated and copied to the clipboard.</source>
        <translation>GIF generated and copied to the clipboard.</translation>
    </message>
    <message id="export.gif.exporting">
        <source>Exporting GIF...</source>
        <translation>Exporting GIF...</translation>
    </message>
    <message id="export.gif.failed">
        <source>GIF export failed: %1</source>
        <translation>GIF export failed: %1</translation>
    </message>
    <message id="export.gif.title">
        <source>Export GIF</source>
        <translation>Export GIF</translation>
    </message>
    <message id="export.packaging_1_2_3">
        <source>Packaging %1/%2
%3</source>
        <translation>Packaging %1/%2
%3</translation>
    </message>
    <message id="export.packaging_canceled">
        <source>Packaging canceled.</source>
        <translation>Packaging canceled.</translation>
    </message>
    <message id="export.packaging_failed_1">
        <source>Packaging failed.

%1</source>
        <translation>Packaging failed.

%1</translation>
    </message>
    <message id="export.preparing_package">
        <source>Preparing package...</source>
        <translation>Preparing package...</translation>
    </message>
    <message id="export.the_chart_is_empty_there">
        <source>The chart is empty; there is nothing to package.</source>
        <translation>The chart is empty; there is nothing to package.</translation>
    </message>
    <message id="export.track_reason.device">
        <source>it is a device, not an audio file.</source>
        <translation>it is a device, not an audio file.</translation>
    </message>
    <message id="export.track_reason.fifo">
        <source>it is a named pipe (FIFO), not an audio file.</source>
        <translation>it is a named pipe (FIFO), not an audio file.</translation>
    </message>
    <message id="export.track_reason.folder">
        <source>it is a folder, not an audio file.</source>
        <translation>it is a folder, not an audio file.</translation>
    </message>
    <message id="export.track_reason.link">
        <source>it is a symbolic link to %1, which does not exist.</source>
        <translation>it is a symbolic link to %1, which does not exist.</translation>
    </message>
    <message id="export.track_reason.other">
        <source>it is not a regular file.</source>
        <translation>it is not a regular file.</translation>
    </message>
    <message id="export.track_reason.socket">
        <source>it is a socket, not an audio file.</source>
        <translation>it is a socket, not an audio file.</translation>
    </message>
    <message id="export.track_unusable">
        <source>The track %1 cannot be read: %2</source>
        <translation>The track %1 cannot be read: %2</translation>
    </message>
    <message id="export_page.batch_export_video">
        <source>Batch Export Video</source>
        <translation>Batch Export Video</translation>
    </message>
    <message id="export_page.export_cover">
        <source>Export Cover</source>
        <translation>Export Cover</translation>
    </message>
    <message id="export_page.export_video">
        <source>Export Video</source>
        <translation>Export Video</translation>
    </message>
    <message id="export_page.no_difficulty_is_available_to">
        <source>No chart to export.</source>
        <translation>No chart to export.</translation>
    </message>
    <message id="export_page.pack_as_zip">
        <source>Pack as ZIP</source>
        <translation>Pack as ZIP</translation>
    </message>
    <message id="file_dialog.empty_folder">
        <source>Nothing to show in this folder</source>
        <translation>Nothing to show in this folder</translation>
    </message>
    <message id="file_dialog.file_name">
        <source>File name</source>
        <translation>File name</translation>
    </message>
    <message id="file_dialog.file_type">
        <source>File type</source>
        <translation>File type</translation>
    </message>
    <message id="file_dialog.folder_name">
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message id="file_dialog.folder_not_made">
        <source>The new folder could not be made here.</source>
        <translation>The new folder could not be made here.</translation>
    </message>
    <message id="file_dialog.folder_to_open">
        <source>Folder to open: %1</source>
        <translation>Folder to open: %1</translation>
    </message>
    <message id="file_dialog.folders_hint">
        <source>Click folders to pick several, double-click to open one. With none picked, the folder shown is used.</source>
        <translation>Click folders to pick several, double-click to open one. With none picked, the folder shown is used.</translation>
    </message>
    <message id="file_dialog.missing_file">
        <source>%1 was not found.</source>
        <translation>%1 was not found.</translation>
    </message>
    <message id="file_dialog.missing_folder">
        <source>The folder %1 does not exist.</source>
        <translation>The folder %1 does not exist.</translation>
    </message>
    <message id="file_dialog.new_folder">
        <source>New folder</source>
        <translation>New folder</translation>
    </message>
    <message id="file_dialog.replace">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="file_dialog.replace_message">
        <source>%1 already exists. Replace it?</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
    <message id="file_dialog.replace_title">
        <source>Replace File?</source>
        <translation>Replace File?</translation>
    </message>
    <message id="file_dialog.select">
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message id="file_dialog.up">
        <source>Up one folder</source>
        <translation>Up one folder</translation>
    </message>
    <message id="file_filter.audio">
        <source>Audio (*.wav *.mp3 *.ogg *.flac)</source>
        <translation>Audio (*.wav *.mp3 *.ogg *.flac)</translation>
    </message>
    <message id="file_filter.font">
        <source>Font files (*.ttf *.otf)</source>
        <translation>Font files (*.ttf *.otf)</translation>
    </message>
    <message id="file_filter.image">
        <source>Images (*.png *.jpg *.jpeg *.webp)</source>
        <translation>Images (*.png *.jpg *.jpeg *.webp)</translation>
    </message>
    <message id="file_filter.mp4">
        <source>MP4 (*.mp4)</source>
        <translation>MP4 (*.mp4)</translation>
    </message>
    <message id="file_filter.wav">
        <source>WAV Audio (*.wav)</source>
        <translation>WAV Audio (*.wav)</translation>
    </message>
    <message id="file_filter.zip">
        <source>ZIP (*.zip)</source>
        <translation>ZIP (*.zip)</translation>
    </message>
    <message id="file_picker.native_failed">
        <source>Could not open the system folder picker.</source>
        <translation>Could not open the system folder picker.</translation>
    </message>
    <message id="file_write.error.access_denied">
        <source>Couldn't write %1: permission denied.</source>
        <translation>Couldn't write %1: permission denied.</translation>
    </message>
    <message id="file_write.error.disk_full">
        <source>Couldn't write %1: the disk is full.</source>
        <translation>Couldn't write %1: the disk is full.</translation>
    </message>
    <message id="file_write.error.generic">
        <source>Couldn't write %1: unknown reason.</source>
        <translation>Couldn't write %1: unknown reason.</translation>
    </message>
    <message id="file_write.error.in_use">
        <source>Couldn't write %1 because another app is using it.</source>
        <translation>Couldn't write %1 because another app is using it.</translation>
    </message>
    <message id="file_write.error.name_too_long">
        <source>Couldn't write %1: the name or path is too long.</source>
        <translation>Couldn't write %1: the name or path is too long.</translation>
    </message>
    <message id="file_write.error.read_only">
        <source>Couldn't write %1: the drive it is on is read-only.</source>
        <translation>Couldn't write %1: the drive it is on is read-only.</translation>
    </message>
    <message id="guide.document_actions.title">
        <source>File actions</source>
        <translation>File actions</translation>
    </message>
    <message id="guide.editor.bookmark">
        <source>Name a bookmark in brackets; click it in the sidebar to jump to its line.</source>
        <translation>Name a bookmark in brackets; click it in the sidebar to jump to its line.</translation>
    </message>
    <message id="guide.editor.comment">
        <source>Write an ordinary comment after three vertical bars.</source>
        <translation>Write an ordinary comment after three vertical bars.</translation>
    </message>
    <message id="guide.editor.hint">
        <source>Open a chart and select a difficulty.</source>
        <translation>Open a chart and select a difficulty.</translation>
    </message>
    <message id="guide.editor.measure">
        <source>Start a new measure here and switch to 3/4 time.</source>
        <translation>Start a new measure here and switch to 3/4 time.</translation>
    </message>
    <message id="guide.editor.normalize">
        <source>Select a passage and use Format Chart to tidy its layout.</source>
        <translation>Select a passage and use Format Chart to tidy its layout.</translation>
    </message>
    <message id="guide.editor.title">
        <source>Write a chart</source>
        <translation>Write a chart</translation>
    </message>
    <message id="guide.exit">
        <source>Exit guide</source>
        <translation>Exit guide</translation>
    </message>
    <message id="guide.finish">
        <source>Finish</source>
        <translation>Finish</translation>
    </message>
    <message id="guide.navigation.chart">
        <source>Chart editing: the main chart-writing features are here.</source>
        <translation>Chart editing: the main chart-writing features are here.</translation>
    </message>
    <message id="guide.navigation.classic.chart">
        <source>All chart creation menus are here.</source>
        <translation>All chart creation menus are here.</translation>
    </message>
    <message id="guide.navigation.classic.hint">
        <source>Expand the sidebar to open the creation menu.</source>
        <translation>Expand the sidebar to open the creation menu.</translation>
    </message>
    <message id="guide.navigation.classic.title">
        <source>Creation menu</source>
        <translation>Creation menu</translation>
    </message>
    <message id="guide.navigation.export">
        <source>Export page: export videos and covers, or package the chart as a ZIP.</source>
        <translation>Export page: export videos and covers, or package the chart as a ZIP.</translation>
    </message>
    <message id="guide.navigation.hint">
        <source>The sidebar button opens navigation.</source>
        <translation>The sidebar button opens navigation.</translation>
    </message>
    <message id="guide.navigation.net">
        <source>Net: chart download and upload.</source>
        <translation>Net: chart download and upload.</translation>
    </message>
    <message id="guide.navigation.preferences">
        <source>Preferences: configure interface appearance and styling, the editor and shortcuts.</source>
        <translation>Preferences: configure interface appearance and styling, the editor and shortcuts.</translation>
    </message>
    <message id="guide.navigation.title">
        <source>Navigation</source>
        <translation>Navigation</translation>
    </message>
    <message id="guide.navigation.tools">
        <source>Toolbox: chart normalization, audio and video processing, and more.</source>
        <translation>Toolbox: chart normalization, audio and video processing, and more.</translation>
    </message>
    <message id="guide.next">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="guide.page_one">
        <source>Getting started, page 1</source>
        <translation>Getting started, page 1</translation>
    </message>
    <message id="guide.panel_toggle">
        <source>Expand/collapse</source>
        <translation>Expand/collapse</translation>
    </message>
    <message id="guide.previous">
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message id="guide.render_mode">
        <source>Normal/Muri</source>
        <translation>Normal/Muri</translation>
    </message>
    <message id="guide.sidebar.hint">
        <source>Expand the sidebar and select the chart page.</source>
        <translation>Expand the sidebar and select the chart page.</translation>
    </message>
    <message id="guide.sidebar.title">
        <source>Chart and difficulties</source>
        <translation>Chart and difficulties</translation>
    </message>
    <message id="guide.step_counter">
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message id="guide.timeline.brightness">
        <source>Brightness: open settings in the timeline's upper-right corner to adjust the waveform and grid lines separately.</source>
        <translation>Brightness: open settings in the timeline's upper-right corner to adjust the waveform and grid lines separately.</translation>
    </message>
    <message id="guide.timeline.follow">
        <source>Follow code: choose whether the timeline follows the current chart-source position in settings.</source>
        <translation>Follow code: choose whether the timeline follows the current chart-source position in settings.</translation>
    </message>
    <message id="guide.timeline.hint">
        <source>Expand the bottom panel and select Timeline to view its settings.</source>
        <translation>Expand the bottom panel and select Timeline to view its settings.</translation>
    </message>
    <message id="guide.timeline.title">
        <source>Timeline options</source>
        <translation>Timeline options</translation>
    </message>
    <message id="guide.timeline.zoom">
        <source>Zoom: adjust the timeline's horizontal scale.</source>
        <translation>Zoom: adjust the timeline's horizontal scale.</translation>
    </message>
    <message id="guide.transport.canvas">
        <source>Picture options: toggle free aspect ratio or hide the PV.</source>
        <translation>Picture options: toggle free aspect ratio or hide the PV.</translation>
    </message>
    <message id="guide.transport.detach">
        <source>Detach preview: move the preview to a separate window.</source>
        <translation>Detach preview: move the preview to a separate window.</translation>
    </message>
    <message id="guide.transport.hint">
        <source>Playback controls are in the detached preview window.</source>
        <translation>Playback controls are in the detached preview window.</translation>
    </message>
    <message id="guide.transport.rate">
        <source>Playback speed: adjust the preview speed.</source>
        <translation>Playback speed: adjust the preview speed.</translation>
    </message>
    <message id="guide.transport.title">
        <source>Preview options</source>
        <translation>Preview options</translation>
    </message>
    <message id="guide.workspace_actions.title">
        <source>Settings and panels</source>
        <translation>Settings and panels</translation>
    </message>
    <message id="job_progress.busy">
        <source>Please wait for the current task to finish.</source>
        <translation>Please wait for the current task to finish.</translation>
    </message>
    <message id="latency.audio_decode_failed">
        <source>Audio decoding failed</source>
        <translation>Audio decoding failed</translation>
    </message>
    <message id="latency.auto_detect">
        <source>Auto-detect</source>
        <translation>Auto-detect</translation>
    </message>
    <message id="latency.bpm_not_detected">
        <source>BPM not detected</source>
        <translation>BPM not detected</translation>
    </message>
    <message id="latency.detected_1">
        <source>Detected: %1</source>
        <translation>Detected: %1</translation>
    </message>
    <message id="latency.detected_1_s">
        <source>Detected: %1 s</source>
        <translation>Detected: %1 s</translation>
    </message>
    <message id="latency.offset">
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message id="latency.set_or_detect_bpm_first">
        <source>Set or detect BPM first</source>
        <translation>Set or detect BPM first</translation>
    </message>
    <message id="latency.track_audio_missing">
        <source>Track audio missing</source>
        <translation>Track audio missing</translation>
    </message>
    <message id="library.choose_folder">
        <source>Choose folder</source>
        <translation>Choose folder</translation>
    </message>
    <message id="library.current_editing">
        <source>Currently editing</source>
        <translation>Currently editing</translation>
    </message>
    <message id="library.difficulty.1">
        <source>Easy</source>
        <translation>Easy</translation>
    </message>
    <message id="library.difficulty.2">
        <source>Basic</source>
        <translation>Basic</translation>
    </message>
    <message id="library.difficulty.3">
        <source>Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message id="library.difficulty.4">
        <source>Expert</source>
        <translation>Expert</translation>
    </message>
    <message id="library.difficulty.5">
        <source>Master</source>
        <translation>Master</translation>
    </message>
    <message id="library.difficulty.6">
        <source>Re:Master</source>
        <translation>Re:Master</translation>
    </message>
    <message id="library.difficulty.7">
        <source>Utage</source>
        <translation>Utage</translation>
    </message>
    <message id="library.empty">
        <source>No charts found</source>
        <translation>No charts found</translation>
    </message>
    <message id="library.missing_folder">
        <source>Library folder unavailable</source>
        <translation>Library folder unavailable</translation>
    </message>
    <message id="library.no_directory">
        <source>No library folder selected</source>
        <translation>No library folder selected</translation>
    </message>
    <message id="library.open_chart_folder_failed">
        <source>Could not open the chart folder.</source>
        <translation>Could not open the chart folder.</translation>
    </message>
    <message id="library.open_chart_folder_failed_at">
        <source>Could not open the chart folder: %1</source>
        <translation>Could not open the chart folder: %1</translation>
    </message>
    <message id="library.refresh">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="library.result_count">
        <source>%1 / %2 songs</source>
        <translation>%1 / %2 songs</translation>
    </message>
    <message id="library.scanning">
        <source>Scanning chart library…</source>
        <translation>Scanning chart library…</translation>
    </message>
    <message id="library.search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="library.title">
        <source>Chart library</source>
        <translation>Chart library</translation>
    </message>
    <message id="media_tools.1_is_empty">
        <source>%1 is empty (0 bytes); nothing was changed.</source>
        <translation>%1 is empty (0 bytes); nothing was changed.</translation>
    </message>
    <message id="media_tools.1_was_not_found_next">
        <source>%1 was not found next to the current chart.</source>
        <translation>%1 was not found next to the current chart.</translation>
    </message>
    <message id="media_tools.align_pv_to_audio">
        <source>Auto-align Video to Track Audio</source>
        <translation>Auto-align Video to Track Audio</translation>
    </message>
    <message id="media_tools.analyzing_audio_alignment">
        <source>Analyzing audio alignment...</source>
        <translation>Analyzing audio alignment...</translation>
    </message>
    <message id="media_tools.audio_processing_track">
        <source>Audio Processing</source>
        <translation>Audio Processing</translation>
    </message>
    <message id="media_tools.background_mp4_video">
        <source>background .mp4 video</source>
        <translation>background .mp4 video</translation>
    </message>
    <message id="media_tools.backup_not_found">
        <source>Backup file was not found: %1</source>
        <translation>Backup file was not found: %1</translation>
    </message>
    <message id="media_tools.backup_restored">
        <source>Backup restored.</source>
        <translation>Backup restored.</translation>
    </message>
    <message id="media_tools.batch_compress">
        <source>Batch Compress Videos</source>
        <translation>Batch Compress Videos</translation>
    </message>
    <message id="media_tools.batch_pv_added_1_total_2">
        <source>Added %1 folder(s); %2 folder(s) in the list.</source>
        <translation>Added %1 folder(s); %2 folder(s) in the list.</translation>
    </message>
    <message id="media_tools.batch_pv_already_small">
        <source>Already under 20 MB; not compressed</source>
        <translation>Already under 20 MB; not compressed</translation>
    </message>
    <message id="media_tools.batch_pv_backup_failed">
        <source>Could not create or replace the video backup.</source>
        <translation>Could not create or replace the video backup.</translation>
    </message>
    <message id="media_tools.batch_pv_canceled">
        <source>Batch compression canceled.</source>
        <translation>Batch compression canceled.</translation>
    </message>
    <message id="media_tools.batch_pv_choose_folder">
        <source>Choose a Folder to Scan for Videos</source>
        <translation>Choose a Folder to Scan for Videos</translation>
    </message>
    <message id="media_tools.batch_pv_clear_queue">
        <source>Clear Queue</source>
        <translation>Clear Queue</translation>
    </message>
    <message id="media_tools.batch_pv_complete_1_2">
        <source>Batch compression complete: %1 succeeded, %2 failed.</source>
        <translation>Batch compression complete: %1 succeeded, %2 failed.</translation>
    </message>
    <message id="media_tools.batch_pv_compressing">
        <source>Compressing...</source>
        <translation>Compressing...</translation>
    </message>
    <message id="media_tools.batch_pv_compressing_1">
        <source>Compressing: %1</source>
        <translation>Compressing: %1</translation>
    </message>
    <message id="media_tools.batch_pv_done_1">
        <source>Compression succeeded (%1)</source>
        <translation>Compression succeeded (%1)</translation>
    </message>
    <message id="media_tools.batch_pv_duration_failed">
        <source>Could not read the video duration.</source>
        <translation>Could not read the video duration.</translation>
    </message>
    <message id="media_tools.batch_pv_empty">
        <source>The video compression list is empty.</source>
        <translation>The video compression list is empty.</translation>
    </message>
    <message id="media_tools.batch_pv_failed_1">
        <source>Compression failed: %1</source>
        <translation>Compression failed: %1</translation>
    </message>
    <message id="media_tools.batch_pv_ffmpeg_failed_1">
        <source>FFmpeg failed: %1</source>
        <translation>FFmpeg failed: %1</translation>
    </message>
    <message id="media_tools.batch_pv_ffmpeg_missing">
        <source>FFmpeg was not found.</source>
        <translation>FFmpeg was not found.</translation>
    </message>
    <message id="media_tools.batch_pv_invalid_file">
        <source>Invalid or empty video file</source>
        <translation>Invalid or empty video file</translation>
    </message>
    <message id="media_tools.batch_pv_no_video">
        <source>No video</source>
        <translation>No video</translation>
    </message>
    <message id="media_tools.batch_pv_output_invalid">
        <source>Output was not smaller than the original and under 20 MB.</source>
        <translation>Output was not smaller than the original and under 20 MB.</translation>
    </message>
    <message id="media_tools.batch_pv_queue_total_1">
        <source>%1 folder(s) in the compression list.</source>
        <translation>%1 folder(s) in the compression list.</translation>
    </message>
    <message id="media_tools.batch_pv_replace_failed_1">
        <source>Compressed, but replacement failed; output kept at %1</source>
        <translation>Compressed, but replacement failed; output kept at %1</translation>
    </message>
    <message id="media_tools.batch_pv_title">
        <source>Batch Compress Videos</source>
        <translation>Batch Compress Videos</translation>
    </message>
    <message id="media_tools.batch_pv_video_empty">
        <source>%1 is empty (0 bytes); not compressed</source>
        <translation>%1 is empty (0 bytes); not compressed</translation>
    </message>
    <message id="media_tools.beats">
        <source>Beats</source>
        <translation>Beats</translation>
    </message>
    <message id="media_tools.black_screen">
        <source>black screen</source>
        <translation>black screen</translation>
    </message>
    <message id="media_tools.canceled">
        <source>Canceled.</source>
        <translation>Canceled.</translation>
    </message>
    <message id="media_tools.compress_1_under_20_mib">
        <source>Compress %1 under 20 MB, remove its audio track, and back up the current file as %2?</source>
        <translation>Compress %1 under 20 MB, remove its audio track, and back up the current file as %2?</translation>
    </message>
    <message id="media_tools.compress_video">
        <source>Compress Video</source>
        <translation>Compress Video</translation>
    </message>
    <message id="media_tools.compressed_1_under_20_mib_2">
        <source>Compressed %1 under 20 MB with its audio track removed (original backed up as %2).</source>
        <translation>Compressed %1 under 20 MB with its audio track removed (original backed up as %2).</translation>
    </message>
    <message id="media_tools.compressed_but_replace_failed">
        <source>Compression finished, but the original file could not be replaced because it is still in use. The compressed video was saved as:
%1
The original file was left unchanged. Close whatever is using it and replace it by hand, or run this again.</source>
        <translation>Compression finished, but the original file could not be replaced because it is still in use. The compressed video was saved as:
%1
The original file was left unchanged. Close whatever is using it and replace it by hand, or run this again.</translation>
    </message>
    <message id="media_tools.compressed_size_exceeded">
        <source>Compressed video is still larger than 20 MB.</source>
        <translation>Compressed video is still larger than 20 MB.</translation>
    </message>
    <message id="media_tools.compressed_size_not_reduced">
        <source>Compressed video was not smaller than the original file.</source>
        <translation>Compressed video was not smaller than the original file.</translation>
    </message>
    <message id="media_tools.compressing_video">
        <source>Compressing video...</source>
        <translation>Compressing video...</translation>
    </message>
    <message id="media_tools.convert_track_mp3_to_44100">
        <source>Convert track.mp3 to 44100 Hz and back up the current file as %1?</source>
        <translation>Convert track.mp3 to 44100 Hz and back up the current file as %1?</translation>
    </message>
    <message id="media_tools.converted_track_mp3_to_44100_2">
        <source>Converted track.mp3 to 44100 Hz (original backed up as %1).</source>
        <translation>Converted track.mp3 to 44100 Hz (original backed up as %1).</translation>
    </message>
    <message id="media_tools.duration_invalid">
        <source>Invalid media duration.</source>
        <translation>Invalid media duration.</translation>
    </message>
    <message id="media_tools.duration_probe_timeout">
        <source>Timed out while probing media duration.</source>
        <translation>Timed out while probing media duration.</translation>
    </message>
    <message id="media_tools.duration_read_failed">
        <source>Failed to read media duration.</source>
        <translation>Failed to read media duration.</translation>
    </message>
    <message id="media_tools.failed_to_restore_backup_to">
        <source>Failed to restore backup to: %1

The file may be open in preview, a media player, a file manager's preview, or another program.</source>
        <translation>Failed to restore backup to: %1

The file may be open in preview, a media player, a file manager's preview, or another program.</translation>
    </message>
    <message id="media_tools.failed_to_stage_original_file">
        <source>Failed to stage original file for replacement: %1

The file may still be open in preview, a media player, a file manager's preview, or another program. Stop preview and close programs using it, then try again.</source>
        <translation>Failed to stage original file for replacement: %1

The file may still be open in preview, a media player, a file manager's preview, or another program. Stop preview and close programs using it, then try again.</translation>
    </message>
    <message id="media_tools.failed_to_write_file_1">
        <source>Failed to write file: %1

The file may be open in preview, a media player, a file manager's preview, or another program.</source>
        <translation>Failed to write file: %1

The file may be open in preview, a media player, a file manager's preview, or another program.</translation>
    </message>
    <message id="media_tools.ffmpeg_exit_error">
        <source>ffmpeg exited with code %1.</source>
        <translation>ffmpeg exited with code %1.</translation>
    </message>
    <message id="media_tools.ffmpeg_stopped_responding">
        <source>ffmpeg stopped responding: it did no work for %1 seconds and was stopped.</source>
        <translation>ffmpeg stopped responding: it did no work for %1 seconds and was stopped.</translation>
    </message>
    <message id="media_tools.ffmpeg_was_not_found_place">
        <source>ffmpeg was not found. Place ffmpeg next to the app or set VORLANE_FFMPEG_PATH.</source>
        <translation>ffmpeg was not found. Place ffmpeg next to the app or set VORLANE_FFMPEG_PATH.</translation>
    </message>
    <message id="media_tools.geometry_probe_timeout">
        <source>Timed out while probing video dimensions.</source>
        <translation>Timed out while probing video dimensions.</translation>
    </message>
    <message id="media_tools.lock_diagnosis">
        <source>

[Lock diagnosis] %1</source>
        <translation>

[Lock diagnosis] %1</translation>
    </message>
    <message id="media_tools.lock_holder_none">
        <source>(no holding process)</source>
        <translation>(no holding process)</translation>
    </message>
    <message id="media_tools.lock_holder_this_process">
        <source>, this process</source>
        <translation>, this process</translation>
    </message>
    <message id="media_tools.lock_query_failed">
        <source>(process list unavailable, error %1)</source>
        <translation>(process list unavailable, error %1)</translation>
    </message>
    <message id="media_tools.lock_register_failed">
        <source>(RmRegisterResources failed)</source>
        <translation>(RmRegisterResources failed)</translation>
    </message>
    <message id="media_tools.lock_session_failed">
        <source>(RmStartSession failed)</source>
        <translation>(RmStartSession failed)</translation>
    </message>
    <message id="media_tools.media_path_not_absolute">
        <source>The media path is not absolute.</source>
        <translation>The media path is not absolute.</translation>
    </message>
    <message id="media_tools.no_background_mp4_video_was">
        <source>No background .mp4 video was found next to the current chart.</source>
        <translation>No background .mp4 video was found next to the current chart.</translation>
    </message>
    <message id="media_tools.open_or_save_a_chart">
        <source>Open or save a chart file first.</source>
        <translation>Open or save a chart file first.</translation>
    </message>
    <message id="media_tools.pass_log_directory_failed">
        <source>Could not create the two-pass log directory.</source>
        <translation>Could not create the two-pass log directory.</translation>
    </message>
    <message id="media_tools.prepend_blank">
        <source>Prepend Blank</source>
        <translation>Prepend Blank</translation>
    </message>
    <message id="media_tools.prepend_pv_black_screen">
        <source>Add Intro Black Screen</source>
        <translation>Add Intro Black Screen</translation>
    </message>
    <message id="media_tools.prepend_pv_geometry_mismatch">
        <source>PV dimensions or duration failed validation after prepending black frames.</source>
        <translation>PV dimensions or duration failed validation after prepending black frames.</translation>
    </message>
    <message id="media_tools.prepend_pv_size_limit_failed">
        <source>The prepended PV exceeds its size budget or the 20 MB limit.</source>
        <translation>The prepended PV exceeds its size budget or the 20 MB limit.</translation>
    </message>
    <message id="media_tools.prepend_track_silence">
        <source>Prepend Track Silence</source>
        <translation>Prepend Track Silence</translation>
    </message>
    <message id="media_tools.prepended_2_s_of_3">
        <source>Prepended %2 s of %3 to %1 (original backed up as %4).</source>
        <translation>Prepended %2 s of %3 to %1 (original backed up as %4).</translation>
    </message>
    <message id="media_tools.processing_1">
        <source>Processing %1...</source>
        <translation>Processing %1...</translation>
    </message>
    <message id="media_tools.processing_audio">
        <source>Processing audio...</source>
        <translation>Processing audio...</translation>
    </message>
    <message id="media_tools.progress_unavailable">
        <source>progress surface unavailable</source>
        <translation>progress surface unavailable</translation>
    </message>
    <message id="media_tools.pv_compress">
        <source>Compress Current Video</source>
        <translation>Compress Current Video</translation>
    </message>
    <message id="media_tools.pv_geometry_probe_failed">
        <source>Failed to read PV dimensions.</source>
        <translation>Failed to read PV dimensions.</translation>
    </message>
    <message id="media_tools.recovery_files_1">
        <source>Files preserved for recovery: %1</source>
        <translation>Files preserved for recovery: %1</translation>
    </message>
    <message id="media_tools.replace_failed">
        <source>Failed to replace file: %1</source>
        <translation>Failed to replace file: %1</translation>
    </message>
    <message id="media_tools.sample_rate">
        <source>Sample Rate</source>
        <translation>Sample Rate</translation>
    </message>
    <message id="media_tools.sample_rate_conversion">
        <source>Sample Rate Conversion</source>
        <translation>Sample Rate Conversion</translation>
    </message>
    <message id="media_tools.sample_rate_conversion_canceled">
        <source>Sample-rate conversion canceled.</source>
        <translation>Sample-rate conversion canceled.</translation>
    </message>
    <message id="media_tools.silence">
        <source>silence</source>
        <translation>silence</translation>
    </message>
    <message id="media_tools.the_current_video_is_already">
        <source>The current video is already under 20 MB; compression is not needed.</source>
        <translation>The current video is already under 20 MB; compression is not needed.</translation>
    </message>
    <message id="media_tools.the_current_video_is_already_2">
        <source>The current video is already under 20 MB (%1); compression is not needed.</source>
        <translation>The current video is already under 20 MB (%1); compression is not needed.</translation>
    </message>
    <message id="media_tools.track_mp3_processing_canceled">
        <source>track.mp3 processing canceled.</source>
        <translation>track.mp3 processing canceled.</translation>
    </message>
    <message id="media_tools.track_mp3_was_not_found">
        <source>track.mp3 was not found next to the current chart.</source>
        <translation>track.mp3 was not found next to the current chart.</translation>
    </message>
    <message id="media_tools.video_aligned_to_track_1_2">
        <source>Aligned %1 to track.mp3 with offset %2 s (original backed up as %3).</source>
        <translation>Aligned %1 to track.mp3 with offset %2 s (original backed up as %3).</translation>
    </message>
    <message id="media_tools.video_alignment_already_aligned">
        <source>The PV audio is already aligned with track.mp3 (offset %1 s); no changes were made.</source>
        <translation>The PV audio is already aligned with track.mp3 (offset %1 s); no changes were made.</translation>
    </message>
    <message id="media_tools.video_alignment_cancelled">
        <source>Audio alignment canceled.</source>
        <translation>Audio alignment canceled.</translation>
    </message>
    <message id="media_tools.video_alignment_offset_failed">
        <source>Could not find a reliable offset between track.mp3 and the PV audio.</source>
        <translation>Could not find a reliable offset between track.mp3 and the PV audio.</translation>
    </message>
    <message id="media_tools.video_audio_missing">
        <source>The background video has no audio stream and cannot be automatically aligned; no files were changed.</source>
        <translation>The background video has no audio stream and cannot be automatically aligned; no files were changed.</translation>
    </message>
    <message id="media_tools.video_compression_canceled">
        <source>Video compression canceled.</source>
        <translation>Video compression canceled.</translation>
    </message>
    <message id="media_tools.video_is_empty_1">
        <source>%1 is empty (0 bytes), so there is nothing to compress. Put the chart's video in its place first.</source>
        <translation>%1 is empty (0 bytes), so there is nothing to compress. Put the chart's video in its place first.</translation>
    </message>
    <message id="media_tools.video_processing_canceled">
        <source>Video processing canceled.</source>
        <translation>Video processing canceled.</translation>
    </message>
    <message id="media_tools.video_processing_pv">
        <source>Video Processing</source>
        <translation>Video Processing</translation>
    </message>
    <message id="media_tools.volume_balance">
        <source>Volume Balance</source>
        <translation>Volume Balance</translation>
    </message>
    <message id="media_tools.volume_balance_analyze_failed">
        <source>Could not measure the audio loudness.</source>
        <translation>Could not measure the audio loudness.</translation>
    </message>
    <message id="media_tools.volume_balance_confirm">
        <source>Replace %1 with the processed audio?</source>
        <translation>Replace %1 with the processed audio?</translation>
    </message>
    <message id="media_tools.volume_balance_disk_full">
        <source>The disk is full, so the balanced audio could not be saved. %1 was not changed.</source>
        <translation>The disk is full, so the balanced audio could not be saved. %1 was not changed.</translation>
    </message>
    <message id="media_tools.volume_balance_missing_track">
        <source>No chart audio found.</source>
        <translation>No chart audio found.</translation>
    </message>
    <message id="media_tools.volume_balance_saved">
        <source>Processing complete.</source>
        <translation>Processing complete.</translation>
    </message>
    <message id="media_tools.volume_balance_track_changed">
        <source>The audio file changed during processing.</source>
        <translation>The audio file changed during processing.</translation>
    </message>
    <message id="media_tools.volume_balance_unchanged">
        <source>No adjustment needed.</source>
        <translation>No adjustment needed.</translation>
    </message>
    <message id="menu.clear_elements">
        <source>Clear Elements</source>
        <translation>Clear Elements</translation>
    </message>
    <message id="menu.didade_n">
        <source>Network(&amp;N)</source>
        <translation>Network(&amp;N)</translation>
    </message>
    <message id="menu.extras">
        <source>Extras(&amp;A)</source>
        <translation>Extras(&amp;A)</translation>
    </message>
    <message id="menu.file">
        <source>File(&amp;F)</source>
        <translation>File(&amp;F)</translation>
    </message>
    <message id="menu.preview_rendering_mode">
        <source>Rendering Mode</source>
        <translation>Rendering Mode</translation>
    </message>
    <message id="menu.reset_tap_notes">
        <source>Reset Tap Notes</source>
        <translation>Reset Tap Notes</translation>
    </message>
    <message id="menu.tools">
        <source>Tools(&amp;T)</source>
        <translation>Tools(&amp;T)</translation>
    </message>
    <message id="menu.transform">
        <source>Modify(&amp;M)</source>
        <translation>Modify(&amp;M)</translation>
    </message>
    <message id="metadata.audio_tags_loaded">
        <source>Read audio metadata.</source>
        <translation>Read audio metadata.</translation>
    </message>
    <message id="metadata.delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="metadata.edit_e">
        <source>Edit(&amp;E)</source>
        <translation>Edit(&amp;E)</translation>
    </message>
    <message id="metadata.extra_field_format">
        <source>Expected an extra field in the form &amp;key=value.</source>
        <translation>Expected an extra field in the form &amp;key=value.</translation>
    </message>
    <message id="metadata.field.artist">
        <source>artist</source>
        <translation>artist</translation>
    </message>
    <message id="metadata.field.background_video">
        <source>PV</source>
        <translation>PV</translation>
    </message>
    <message id="metadata.field.cover">
        <source>Cover</source>
        <translation>Cover</translation>
    </message>
    <message id="metadata.field.des">
        <source>des</source>
        <translation>des</translation>
    </message>
    <message id="metadata.field.first">
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message id="metadata.field.title">
        <source>title</source>
        <translation>title</translation>
    </message>
    <message id="metadata.find">
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message id="metadata.import">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="metadata.load_audio_info">
        <source>Load audio info</source>
        <translation>Load audio info</translation>
    </message>
    <message id="metadata.needs_attention">
        <source>Attention required: %1.</source>
        <translation>Attention required: %1.</translation>
    </message>
    <message id="metadata.no_difficulty_card">
        <source>Add a difficulty to preview its card.</source>
        <translation>Add a difficulty to preview its card.</translation>
    </message>
    <message id="metadata.no_pv">
        <source>No PV</source>
        <translation>No PV</translation>
    </message>
    <message id="metadata.preview_p">
        <source>Preview(&amp;P)</source>
        <translation>Preview(&amp;P)</translation>
    </message>
    <message id="metadata.remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="metadata.replace">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="metadata.replace_all">
        <source>Replace All</source>
        <translation>Replace All</translation>
    </message>
    <message id="net.background_download_thread_started">
        <source>Background download thread started.</source>
        <translation>Background download thread started.</translation>
    </message>
    <message id="net.chart_complete_1_2">
        <source>Chart complete: %1 -&gt; %2</source>
        <translation>Chart complete: %1 -&gt; %2</translation>
    </message>
    <message id="net.chart_speed_summary_1_total">
        <source>Chart speed summary: %1 total=%2 bytes network=%3ms avg=%4 slowest=%5/%6ms</source>
        <translation>Chart speed summary: %1 total=%2 bytes network=%3ms avg=%4 slowest=%5/%6ms</translation>
    </message>
    <message id="net.could_not_create_chart_folder">
        <source>Could not create chart folder.</source>
        <translation>Could not create chart folder.</translation>
    </message>
    <message id="net.designer">
        <source>Designer</source>
        <translation>Designer</translation>
    </message>
    <message id="net.done_folder">
        <source>Done (folder)</source>
        <translation>Done (folder)</translation>
    </message>
    <message id="net.done_folder_zip">
        <source>Done (folder + ZIP)</source>
        <translation>Done (folder + ZIP)</translation>
    </message>
    <message id="net.download_canceled">
        <source>Download canceled</source>
        <translation>Download canceled</translation>
    </message>
    <message id="net.download_complete_1_succeeded_2">
        <source>Download complete: %1 succeeded, %2 failed</source>
        <translation>Download complete: %1 succeeded, %2 failed</translation>
    </message>
    <message id="net.download_pv">
        <source>Download PV</source>
        <translation>Download PV</translation>
    </message>
    <message id="net.download_resource_chart_1_resource">
        <source>Download resource: chart=%1 resource=%2 attempt=%3</source>
        <translation>Download resource: chart=%1 resource=%2 attempt=%3</translation>
    </message>
    <message id="net.downloading">
        <source>Downloading...</source>
        <translation>Downloading...</translation>
    </message>
    <message id="net.downloading_1">
        <source>Downloading: %1</source>
        <translation>Downloading: %1</translation>
    </message>
    <message id="net.downloading_1_2">
        <source>Downloading: %1</source>
        <translation>Downloading: %1</translation>
    </message>
    <message id="net.error.auth_invalid_token">
        <source>The request was not authorised. Restart Vorlane, then try again.</source>
        <translation>The request was not authorised. Restart Vorlane, then try again.</translation>
    </message>
    <message id="net.error.capability_unavailable">
        <source>The chart-sharing service is not available in this session. Restart Vorlane, then try again.</source>
        <translation>The chart-sharing service is not available in this session. Restart Vorlane, then try again.</translation>
    </message>
    <message id="net.error.credential_store_unavailable">
        <source>Your password could not be stored on this computer; enter it again next time.</source>
        <translation>Your password could not be stored on this computer; enter it again next time.</translation>
    </message>
    <message id="net.error.diagnostic_unavailable">
        <source>The upload log could not be written, so the upload stopped. Check that the log folder can be written to, then try again.</source>
        <translation>The upload log could not be written, so the upload stopped. Check that the log folder can be written to, then try again.</translation>
    </message>
    <message id="net.error.document_stale">
        <source>The open chart changed meanwhile. Open the preview again.</source>
        <translation>The open chart changed meanwhile. Open the preview again.</translation>
    </message>
    <message id="net.error.download_too_large">
        <source>The chart-sharing service sent a file larger than Vorlane accepts (16 MiB for maidata.txt, 4 GiB for media), so the download stopped and nothing was kept.</source>
        <translation>The chart-sharing service sent a file larger than Vorlane accepts (16 MiB for maidata.txt, 4 GiB for media), so the download stopped and nothing was kept.</translation>
    </message>
    <message id="net.error.file_changed">
        <source>A file of the chart folder changed while it was being read. Add the folder to the queue again, then upload.</source>
        <translation>A file of the chart folder changed while it was being read. Add the folder to the queue again, then upload.</translation>
    </message>
    <message id="net.error.file_conflict">
        <source>A file of that name is already in the output folder. Choose another output folder, or move the file away.</source>
        <translation>A file of that name is already in the output folder. Choose another output folder, or move the file away.</translation>
    </message>
    <message id="net.error.file_denied">
        <source>A file could not be opened because access was denied. Check the folder's permissions, then try again.</source>
        <translation>A file could not be opened because access was denied. Check the folder's permissions, then try again.</translation>
    </message>
    <message id="net.error.file_missing">
        <source>A file the chart folder needs (maidata.txt, track.mp3 or a background image) is missing.</source>
        <translation>A file the chart folder needs (maidata.txt, track.mp3 or a background image) is missing.</translation>
    </message>
    <message id="net.error.file_read_failed">
        <source>A file could not be read. Check that it is still there, then try again.</source>
        <translation>A file could not be read. Check that it is still there, then try again.</translation>
    </message>
    <message id="net.error.file_unreadable">
        <source>A file of the chart folder cannot be read. Check its permissions, then try again.</source>
        <translation>A file of the chart folder cannot be read. Check its permissions, then try again.</translation>
    </message>
    <message id="net.error.file_write_failed">
        <source>A file could not be written. Check that the output folder exists, has free space and can be written to.</source>
        <translation>A file could not be written. Check that the output folder exists, has free space and can be written to.</translation>
    </message>
    <message id="net.error.idempotency_conflict">
        <source>This request was already sent. Wait for it to finish, then try again.</source>
        <translation>This request was already sent. Wait for it to finish, then try again.</translation>
    </message>
    <message id="net.error.internal_contract_violation">
        <source>Something went wrong inside Vorlane. Try again; if it keeps happening, restart Vorlane.</source>
        <translation>Something went wrong inside Vorlane. Try again; if it keeps happening, restart Vorlane.</translation>
    </message>
    <message id="net.error.job_cancelled">
        <source>The task was canceled.</source>
        <translation>The task was canceled.</translation>
    </message>
    <message id="net.error.job_cursor_expired">
        <source>The progress of this task is no longer available. Start it again.</source>
        <translation>The progress of this task is no longer available. Start it again.</translation>
    </message>
    <message id="net.error.job_invalid_state">
        <source>This task has already finished or is still running. Wait for it to end, then try again.</source>
        <translation>This task has already finished or is still running. Wait for it to end, then try again.</translation>
    </message>
    <message id="net.error.permission_denied">
        <source>This was not allowed: the item belongs to another task or lies outside the chosen folder. Start it again from this page.</source>
        <translation>This was not allowed: the item belongs to another task or lies outside the chosen folder. Start it again from this page.</translation>
    </message>
    <message id="net.error.query_expired">
        <source>These results have expired. Search again.</source>
        <translation>These results have expired. Search again.</translation>
    </message>
    <message id="net.error.request_invalid">
        <source>The request was incomplete or not valid. Check what you entered, then try again.</source>
        <translation>The request was incomplete or not valid. Check what you entered, then try again.</translation>
    </message>
    <message id="net.error.request_too_large">
        <source>Too many charts at once. Choose fewer charts or folders, then try again.</source>
        <translation>Too many charts at once. Choose fewer charts or folders, then try again.</translation>
    </message>
    <message id="net.error.resource_incomplete">
        <source>Some of the chart's files could not be downloaded completely. Download the chart again.</source>
        <translation>Some of the chart's files could not be downloaded completely. Download the chart again.</translation>
    </message>
    <message id="net.error.search_incomplete">
        <source>The chart-sharing service's answer to the search was not of the length it announced, so it was not used. Try again later.</source>
        <translation>The chart-sharing service's answer to the search was not of the length it announced, so it was not used. Try again later.</translation>
    </message>
    <message id="net.error.search_too_large">
        <source>The chart-sharing service sent a larger answer than Vorlane accepts (16 MiB), so the search stopped. Narrow the search, then try again.</source>
        <translation>The chart-sharing service sent a larger answer than Vorlane accepts (16 MiB), so the search stopped. Narrow the search, then try again.</translation>
    </message>
    <message id="net.error.sign_in_too_large">
        <source>The chart-sharing service sent a larger answer to the sign-in than Vorlane accepts (16 MiB), so you are not signed in. Try again later.</source>
        <translation>The chart-sharing service sent a larger answer to the sign-in than Vorlane accepts (16 MiB), so you are not signed in. Try again later.</translation>
    </message>
    <message id="net.error.unknown_1">
        <source>The chart-sharing service reported a problem (%1). Try again later.</source>
        <translation>The chart-sharing service reported a problem (%1). Try again later.</translation>
    </message>
    <message id="net.error.upload_outcome_unknown">
        <source>The upload was sent, but the service did not confirm it. Check on the chart-sharing site whether the chart arrived before you upload it again.</source>
        <translation>The upload was sent, but the service did not confirm it. Check on the chart-sharing site whether the chart arrived before you upload it again.</translation>
    </message>
    <message id="net.error.upstream_auth_required">
        <source>The chart-sharing service did not accept the sign-in, or it has expired. Check your user name and password, then sign in again.</source>
        <translation>The chart-sharing service did not accept the sign-in, or it has expired. Check your user name and password, then sign in again.</translation>
    </message>
    <message id="net.error.upstream_blocked">
        <source>The chart-sharing service is refusing requests from this connection for now. Wait a while, then try again.</source>
        <translation>The chart-sharing service is refusing requests from this connection for now. Wait a while, then try again.</translation>
    </message>
    <message id="net.error.too_many_redirects">
        <source>The chart-sharing service redirected too many times. Try again later.</source>
        <translation>The chart-sharing service redirected too many times. Try again later.</translation>
    </message>
    <message id="net.error.upstream_http_error">
        <source>The chart-sharing service answered with an error. Try again later.</source>
        <translation>The chart-sharing service answered with an error. Try again later.</translation>
    </message>
    <message id="net.error.upstream_invalid_payload">
        <source>The chart-sharing service sent an answer this version of Vorlane cannot read. Try again later, or update Vorlane.</source>
        <translation>The chart-sharing service sent an answer this version of Vorlane cannot read. Try again later, or update Vorlane.</translation>
    </message>
    <message id="net.error.upstream_network">
        <source>Could not reach the chart-sharing service. Check your network connection, then try again.</source>
        <translation>Could not reach the chart-sharing service. Check your network connection, then try again.</translation>
    </message>
    <message id="net.error.upstream_payload_too_large">
        <source>The chart is too large for the chart-sharing service. Make its files smaller (for example compress the video), then try again.</source>
        <translation>The chart is too large for the chart-sharing service. Make its files smaller (for example compress the video), then try again.</translation>
    </message>
    <message id="net.error.upstream_rate_limited">
        <source>The chart-sharing service asked to slow down. Wait a minute, then try again.</source>
        <translation>The chart-sharing service asked to slow down. Wait a minute, then try again.</translation>
    </message>
    <message id="net.error.upstream_timeout">
        <source>The chart-sharing service did not answer in time. Check your network connection, then try again.</source>
        <translation>The chart-sharing service did not answer in time. Check your network connection, then try again.</translation>
    </message>
    <message id="net.error.upstream_unreadable_length">
        <source>The chart-sharing service sent an answer whose length could not be read, so it was not used and nothing of it was kept. Try again later.</source>
        <translation>The chart-sharing service sent an answer whose length could not be read, so it was not used and nothing of it was kept. Try again later.</translation>
    </message>
    <message id="net.error.upstream_validation">
        <source>The chart-sharing service refused the chart's files. Check maidata.txt, the track and the background image, then try again.</source>
        <translation>The chart-sharing service refused the chart's files. Check maidata.txt, the track and the background image, then try again.</translation>
    </message>
    <message id="net.failed_1">
        <source>Failed: %1</source>
        <translation>Failed: %1</translation>
    </message>
    <message id="net.not_selected">
        <source>Not selected</source>
        <translation>Not selected</translation>
    </message>
    <message id="net.online_preview">
        <source>Online preview</source>
        <translation>Online preview</translation>
    </message>
    <message id="net.online_preview_loading">
        <source>Preparing preview…</source>
        <translation>Preparing preview…</translation>
    </message>
    <message id="net.online_preview_opened">
        <source>Preview opened</source>
        <translation>Preview opened</translation>
    </message>
    <message id="net.output_directory">
        <source>Output directory</source>
        <translation>Output directory</translation>
    </message>
    <message id="net.package_failed_1">
        <source>Package failed: %1</source>
        <translation>Package failed: %1</translation>
    </message>
    <message id="net.packaging_zip">
        <source>Packaging ZIP...</source>
        <translation>Packaging ZIP...</translation>
    </message>
    <message id="net.paused">
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message id="net.pending_download">
        <source>Pending download</source>
        <translation>Pending download</translation>
    </message>
    <message id="net.preparing_download">
        <source>Preparing download…</source>
        <translation>Preparing download…</translation>
    </message>
    <message id="net.queue_canceled_1_succeeded_2">
        <source>Queue canceled: %1 succeeded, %2 failed.</source>
        <translation>Queue canceled: %1 succeeded, %2 failed.</translation>
    </message>
    <message id="net.queue_complete_1_succeeded_2">
        <source>Queue complete: %1 succeeded, %2 failed, network total %3 bytes, average %4.</source>
        <translation>Queue complete: %1 succeeded, %2 failed, network total %3 bytes, average %4.</translation>
    </message>
    <message id="net.queue_paused_net_cloudflare_blocked_2">
        <source>Queue paused: Net/Cloudflare blocked a request.</source>
        <translation>Queue paused: Net/Cloudflare blocked a request.</translation>
    </message>
    <message id="net.resource_download_failed">
        <source>Resource download failed.</source>
        <translation>Resource download failed.</translation>
    </message>
    <message id="net.resource_result_1_http_2">
        <source>Resource result: %1 HTTP=%2 bytes=%3 elapsed=%4ms speed=%5</source>
        <translation>Resource result: %1 HTTP=%2 bytes=%3 elapsed=%4ms speed=%5</translation>
    </message>
    <message id="net.retrying_1">
        <source>Retrying: %1</source>
        <translation>Retrying: %1</translation>
    </message>
    <message id="net.saving_download">
        <source>Saving downloaded files…</source>
        <translation>Saving downloaded files…</translation>
    </message>
    <message id="net.select">
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message id="net.select_all">
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <message id="net.sort_status_ascending">
        <source>Status: ascending</source>
        <translation>Status: ascending</translation>
    </message>
    <message id="net.sort_status_descending">
        <source>Status: descending</source>
        <translation>Status: descending</translation>
    </message>
    <message id="net.start_chart_1_2">
        <source>Start chart: %1 [%2]</source>
        <translation>Start chart: %1 [%2]</translation>
    </message>
    <message id="net.title">
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="net.ui.add">
        <source>Add to queue</source>
        <translation>Add to queue</translation>
    </message>
    <message id="net.ui.artist">
        <source>Artist</source>
        <translation>Artist</translation>
    </message>
    <message id="net.ui.browse">
        <source>Browse…</source>
        <translation>Browse…</translation>
    </message>
    <message id="net.ui.cancel_task">
        <source>Cancel task</source>
        <translation>Cancel task</translation>
    </message>
    <message id="net.ui.cancelled">
        <source>Canceled</source>
        <translation>Canceled</translation>
    </message>
    <message id="net.ui.chart_folder">
        <source>Chart folder</source>
        <translation>Chart folder</translation>
    </message>
    <message id="net.ui.chart_root">
        <source>Chart root directory</source>
        <translation>Chart root directory</translation>
    </message>
    <message id="net.ui.choose_date">
        <source>Choose date</source>
        <translation>Choose date</translation>
    </message>
    <message id="net.ui.choose_root">
        <source>Choose an existing chart root folder first: type its path or use the folder button.</source>
        <translation>Choose an existing chart root folder first: type its path or use the folder button.</translation>
    </message>
    <message id="net.ui.clear_queue">
        <source>Clear queue</source>
        <translation>Clear queue</translation>
    </message>
    <message id="net.ui.clear_search">
        <source>Clear search</source>
        <translation>Clear search</translation>
    </message>
    <message id="net.ui.clear_selection">
        <source>Clear selection</source>
        <translation>Clear selection</translation>
    </message>
    <message id="net.ui.connection_normal">
        <source>Connection normal</source>
        <translation>Connection normal</translation>
    </message>
    <message id="net.ui.connection_slow">
        <source>Connection slow</source>
        <translation>Connection slow</translation>
    </message>
    <message id="net.ui.create_zip">
        <source>Also create ZIP</source>
        <translation>Also create ZIP</translation>
    </message>
    <message id="net.ui.didade">
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message id="net.ui.download_folder_not_created">
        <source>The download folder %1 could not be created. Choose another folder.</source>
        <translation>The download folder %1 could not be created. Choose another folder.</translation>
    </message>
    <message id="net.ui.download_folder_made_at_first">
        <source>This folder does not exist yet; the first download creates it.</source>
        <translation>This folder does not exist yet; the first download creates it.</translation>
    </message>
    <message id="net.ui.download_folder_unavailable">
        <source>The download folder could not be opened.</source>
        <translation>The download folder could not be opened.</translation>
    </message>
    <message id="net.ui.download_one">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="net.ui.download_page">
        <source>Chart download</source>
        <translation>Chart download</translation>
    </message>
    <message id="net.ui.download_selection_count">
        <source>Download %1 Items</source>
        <translation>Download %1 Items</translation>
    </message>
    <message id="net.ui.enter_credentials">
        <source>Enter your user name and password, then choose Log in.</source>
        <translation>Enter your user name and password, then choose Log in.</translation>
    </message>
    <message id="net.ui.error">
        <source>Net: %1</source>
        <translation>Net: %1</translation>
    </message>
    <message id="net.ui.file_progress">
        <source>Current file progress</source>
        <translation>Current file progress</translation>
    </message>
    <message id="net.ui.files">
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message id="net.ui.force_refresh">
        <source>Refresh from server</source>
        <translation>Refresh from server</translation>
    </message>
    <message id="net.ui.fuzzy">
        <source>Case-insensitive match</source>
        <translation>Case-insensitive match</translation>
    </message>
    <message id="net.ui.logged_in">
        <source>Logged in as %1</source>
        <translation>Logged in as %1</translation>
    </message>
    <message id="net.ui.logged_out">
        <source>Logged out</source>
        <translation>Logged out</translation>
    </message>
    <message id="net.ui.login">
        <source>Log in</source>
        <translation>Log in</translation>
    </message>
    <message id="net.ui.logout">
        <source>Log out</source>
        <translation>Log out</translation>
    </message>
    <message id="net.ui.move_down">
        <source>Move down</source>
        <translation>Move down</translation>
    </message>
    <message id="net.ui.move_up">
        <source>Move up</source>
        <translation>Move up</translation>
    </message>
    <message id="net.ui.next_month">
        <source>Next month</source>
        <translation>Next month</translation>
    </message>
    <message id="net.ui.no_match">
        <source>No charts match this search.</source>
        <translation>No charts match this search.</translation>
    </message>
    <message id="net.ui.outcome_unknown">
        <source>Server outcome unknown</source>
        <translation>Server outcome unknown</translation>
    </message>
    <message id="net.ui.password">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="net.ui.pending_upload">
        <source>Pending upload</source>
        <translation>Pending upload</translation>
    </message>
    <message id="net.ui.preview_column">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="net.ui.previous_month">
        <source>Previous month</source>
        <translation>Previous month</translation>
    </message>
    <message id="net.ui.probe">
        <source>Check connection</source>
        <translation>Check connection</translation>
    </message>
    <message id="net.ui.probing">
        <source>Checking connection…</source>
        <translation>Checking connection…</translation>
    </message>
    <message id="net.ui.query">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="net.ui.query_hint">
        <source>Search by keyword or enter a filter.</source>
        <translation>Search by keyword or enter a filter.</translation>
    </message>
    <message id="net.ui.query_options">
        <source>Filters</source>
        <translation>Filters</translation>
    </message>
    <message id="net.ui.queue_count">
        <source>%1 charts in queue</source>
        <translation>%1 charts in queue</translation>
    </message>
    <message id="net.ui.queue_hint">
        <source>Choose a chart folder and add it to the queue.</source>
        <translation>Choose a chart folder and add it to the queue.</translation>
    </message>
    <message id="net.ui.remember_account">
        <source>Remember account and password</source>
        <translation>Remember account and password</translation>
    </message>
    <message id="net.ui.remove_selected">
        <source>Remove selected</source>
        <translation>Remove selected</translation>
    </message>
    <message id="net.ui.results">
        <source>%1 results</source>
        <translation>%1 results</translation>
    </message>
    <message id="net.ui.resume">
        <source>Resume download</source>
        <translation>Resume download</translation>
    </message>
    <message id="net.ui.retry">
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message id="net.ui.retry_wait">
        <source>Waiting to retry</source>
        <translation>Waiting to retry</translation>
    </message>
    <message id="net.ui.scan_added_1_2">
        <source>Added %1 chart folder(s). %2 charts in queue.</source>
        <translation>Added %1 chart folder(s). %2 charts in queue.</translation>
    </message>
    <message id="net.ui.scan_added_skipped_1_2_3_4">
        <source>Added %1 chart folder(s) and skipped %2: %3. %4 charts in queue.</source>
        <translation>Added %1 chart folder(s) and skipped %2: %3. %4 charts in queue.</translation>
    </message>
    <message id="net.ui.scanning">
        <source>Scanning chart folders…</source>
        <translation>Scanning chart folders…</translation>
    </message>
    <message id="net.ui.search_by_hash">
        <source>Chart hash</source>
        <translation>Chart hash</translation>
    </message>
    <message id="net.ui.search_by_id">
        <source>Chart ID</source>
        <translation>Chart ID</translation>
    </message>
    <message id="net.ui.search_failed">
        <source>The search could not be made.</source>
        <translation>The search could not be made.</translation>
    </message>
    <message id="net.ui.search_placeholder">
        <source>Search songs, artists or chart designers…</source>
        <translation>Search songs, artists or chart designers…</translation>
    </message>
    <message id="net.ui.search_suggestions">
        <source>Search suggestions</source>
        <translation>Search suggestions</translation>
    </message>
    <message id="net.ui.searching">
        <source>Searching…</source>
        <translation>Searching…</translation>
    </message>
    <message id="net.ui.searching_service">
        <source>Searching the chart-sharing service…</source>
        <translation>Searching the chart-sharing service…</translation>
    </message>
    <message id="net.ui.sign_in_first">
        <source>Sign in first: enter your user name and password, then choose Log in. The queue is uploaded after the sign-in.</source>
        <translation>Sign in first: enter your user name and password, then choose Log in. The queue is uploaded after the sign-in.</translation>
    </message>
    <message id="net.ui.skip_changed">
        <source>a file that changed while it was read</source>
        <translation>a file that changed while it was read</translation>
    </message>
    <message id="net.ui.skip_count_1_2">
        <source>%1 with %2</source>
        <translation>%1 with %2</translation>
    </message>
    <message id="net.ui.skip_no_chart">
        <source>no maidata.txt</source>
        <translation>no maidata.txt</translation>
    </message>
    <message id="net.ui.skip_no_image">
        <source>no background image (bg.jpg, bg.jpeg or bg.png)</source>
        <translation>no background image (bg.jpg, bg.jpeg or bg.png)</translation>
    </message>
    <message id="net.ui.skip_no_track">
        <source>no track.mp3</source>
        <translation>no track.mp3</translation>
    </message>
    <message id="net.ui.skip_outside">
        <source>files outside the chart root (links)</source>
        <translation>files outside the chart root (links)</translation>
    </message>
    <message id="net.ui.skip_unreadable">
        <source>a file that cannot be read</source>
        <translation>a file that cannot be read</translation>
    </message>
    <message id="net.ui.skipped_1">
        <source>Skipped: %1</source>
        <translation>Skipped: %1</translation>
    </message>
    <message id="net.ui.song_title">
        <source>Song title</source>
        <translation>Song title</translation>
    </message>
    <message id="net.ui.sort">
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message id="net.ui.sort_level_asc">
        <source>Lowest level first</source>
        <translation>Lowest level first</translation>
    </message>
    <message id="net.ui.sort_level_desc">
        <source>Highest level first</source>
        <translation>Highest level first</translation>
    </message>
    <message id="net.ui.sort_title_asc">
        <source>Title A to Z</source>
        <translation>Title A to Z</translation>
    </message>
    <message id="net.ui.sort_title_desc">
        <source>Title Z to A</source>
        <translation>Title Z to A</translation>
    </message>
    <message id="net.ui.state">
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="net.ui.tag">
        <source>Tag</source>
        <translation>Tag</translation>
    </message>
    <message id="net.ui.untested">
        <source>Not checked</source>
        <translation>Not checked</translation>
    </message>
    <message id="net.ui.upload_page">
        <source>Chart upload</source>
        <translation>Chart upload</translation>
    </message>
    <message id="net.ui.upload_queue">
        <source>Upload queue</source>
        <translation>Upload queue</translation>
    </message>
    <message id="net.ui.upload_summary">
        <source>Upload complete: %1 succeeded, %2 failed, %3 awaiting confirmation</source>
        <translation>Upload complete: %1 succeeded, %2 failed, %3 awaiting confirmation</translation>
    </message>
    <message id="net.ui.user_id">
        <source>User ID</source>
        <translation>User ID</translation>
    </message>
    <message id="net.ui.username">
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message id="net.ui.view_log">
        <source>View log</source>
        <translation>View log</translation>
    </message>
    <message id="net.upload_batch_stopped_1">
        <source>Upload batch stopped: %1</source>
        <translation>Upload batch stopped: %1</translation>
    </message>
    <message id="net.upload_cloudflare_challenge">
        <source>Cloudflare challenge or access block detected</source>
        <translation>Cloudflare challenge or access block detected</translation>
    </message>
    <message id="net.upload_could_not_open_file_1_2">
        <source>Could not open file: %1 (%2)</source>
        <translation>Could not open file: %1 (%2)</translation>
    </message>
    <message id="net.upload_detail_attempt_1">
        <source>Attempt %1</source>
        <translation>Attempt %1</translation>
    </message>
    <message id="net.upload_detail_chart_1">
        <source>Chart: %1</source>
        <translation>Chart: %1</translation>
    </message>
    <message id="net.upload_detail_cloudflare_challenge">
        <source>Diagnosis: Cloudflare challenge/access block; the batch was stopped to avoid repeated blocked requests.</source>
        <translation>Diagnosis: Cloudflare challenge/access block; the batch was stopped to avoid repeated blocked requests.</translation>
    </message>
    <message id="net.upload_detail_directory_1">
        <source>Directory: %1</source>
        <translation>Directory: %1</translation>
    </message>
    <message id="net.upload_detail_http_1_2">
        <source>HTTP: %1 %2</source>
        <translation>HTTP: %1 %2</translation>
    </message>
    <message id="net.upload_detail_local_error_1">
        <source>Local file error: %1</source>
        <translation>Local file error: %1</translation>
    </message>
    <message id="net.upload_detail_network_1">
        <source>Network error: %1</source>
        <translation>Network error: %1</translation>
    </message>
    <message id="net.upload_detail_payload_too_large">
        <source>Diagnosis: the server rejected an oversized upload request (HTTP 413), usually because the PV video is too large. Compress or remove the video and retry. Other charts will continue uploading.</source>
        <translation>Diagnosis: the server rejected an oversized upload request (HTTP 413), usually because the PV video is too large. Compress or remove the video and retry. Other charts will continue uploading.</translation>
    </message>
    <message id="net.upload_detail_rate_limited">
        <source>Diagnosis: rate limited by the server or Cloudflare.</source>
        <translation>Diagnosis: rate limited by the server or Cloudflare.</translation>
    </message>
    <message id="net.upload_detail_response_body">
        <source>Server response:</source>
        <translation>Server response:</translation>
    </message>
    <message id="net.upload_detail_stage_1">
        <source>Stage: %1</source>
        <translation>Stage: %1</translation>
    </message>
    <message id="net.upload_detail_url_1">
        <source>URL: %1</source>
        <translation>URL: %1</translation>
    </message>
    <message id="net.upload_done">
        <source>Uploaded</source>
        <translation>Uploaded</translation>
    </message>
    <message id="net.upload_log_saved_1">
        <source>Upload log: %1</source>
        <translation>Upload log: %1</translation>
    </message>
    <message id="net.upload_logging_in">
        <source>Signing in to Taviro Net...</source>
        <translation>Signing in to Taviro Net...</translation>
    </message>
    <message id="net.upload_login_failed_1">
        <source>Taviro Net sign-in failed: %1</source>
        <translation>Taviro Net sign-in failed: %1</translation>
    </message>
    <message id="net.upload_network_error">
        <source>Network request failed.</source>
        <translation>Network request failed.</translation>
    </message>
    <message id="net.upload_not_uploaded_batch_stopped">
        <source>Not uploaded (batch stopped)</source>
        <translation>Not uploaded (batch stopped)</translation>
    </message>
    <message id="net.upload_payload_too_large">
        <source>Upload content is too large (HTTP 413); compress or remove the video</source>
        <translation>Upload content is too large (HTTP 413); compress or remove the video</translation>
    </message>
    <message id="net.upload_rate_limit_retry_exhausted">
        <source>Rate limit remained after one delayed retry</source>
        <translation>Rate limit remained after one delayed retry</translation>
    </message>
    <message id="net.upload_rate_limited">
        <source>Request rate limited</source>
        <translation>Request rate limited</translation>
    </message>
    <message id="net.upload_rate_limited_retrying_1">
        <source>Rate limited; retrying in %1 s</source>
        <translation>Rate limited; retrying in %1 s</translation>
    </message>
    <message id="net.upload_reply_too_large">
        <source>The service's answer was larger than 16 MiB, so it was not read.</source>
        <translation>The service's answer was larger than 16 MiB, so it was not read.</translation>
    </message>
    <message id="net.upload_request_timed_out">
        <source>Request timed out.</source>
        <translation>Request timed out.</translation>
    </message>
    <message id="net.upload_retry_failed">
        <source>Retry pending uploads</source>
        <translation>Retry pending uploads</translation>
    </message>
    <message id="net.upload_stage_local_file">
        <source>Open local upload file</source>
        <translation>Open local upload file</translation>
    </message>
    <message id="net.upload_stage_login">
        <source>Taviro Net sign-in</source>
        <translation>Taviro Net sign-in</translation>
    </message>
    <message id="net.upload_stage_upload">
        <source>Chart upload</source>
        <translation>Chart upload</translation>
    </message>
    <message id="net.upload_uploading">
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message id="net.upload_uploading_1">
        <source>Uploading: %1</source>
        <translation>Uploading: %1</translation>
    </message>
    <message id="net.upload_waiting_before_next_1">
        <source>Next upload starts in %1 s</source>
        <translation>Next upload starts in %1 s</translation>
    </message>
    <message id="net.zip_package_1_2_3">
        <source>ZIP package: %1 -&gt; %2 (%3 ms)</source>
        <translation>ZIP package: %1 -&gt; %2 (%3 ms)</translation>
    </message>
    <message id="note_stats.break">
        <source>Break</source>
        <translation>Break</translation>
    </message>
    <message id="note_stats.hold">
        <source>Hold</source>
        <translation>Hold</translation>
    </message>
    <message id="note_stats.slide">
        <source>Slide</source>
        <translation>Slide</translation>
    </message>
    <message id="note_stats.tap">
        <source>Tap</source>
        <translation>Tap</translation>
    </message>
    <message id="note_stats.total">
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message id="note_stats.touch">
        <source>Touch</source>
        <translation>Touch</translation>
    </message>
    <message id="pet.accessible_name">
        <source>Vorlane desktop pet</source>
        <translation>Vorlane desktop pet</translation>
    </message>
    <message id="pet.camera_mirror">
        <source>Mirror Camera</source>
        <translation>Mirror Camera</translation>
    </message>
    <message id="pet.enlarge">
        <source>Enlarge Desktop Pet</source>
        <translation>Enlarge Desktop Pet</translation>
    </message>
    <message id="pet.hide">
        <source>Hide Desktop Pet</source>
        <translation>Hide Desktop Pet</translation>
    </message>
    <message id="pet.reset_size">
        <source>Reset Desktop Pet Size</source>
        <translation>Reset Desktop Pet Size</translation>
    </message>
    <message id="pet.show">
        <source>Show Desktop Pet</source>
        <translation>Show Desktop Pet</translation>
    </message>
    <message id="pet.shrink">
        <source>Shrink Desktop Pet</source>
        <translation>Shrink Desktop Pet</translation>
    </message>
    <message id="pet.window_title">
        <source>Vorlane Desktop Pet</source>
        <translation>Vorlane Desktop Pet</translation>
    </message>
    <message id="preferences.auto_completion">
        <source>Auto-completion</source>
        <translation>Auto-completion</translation>
    </message>
    <message id="preferences.block_input_methods_and_correct_full_width">
        <source>Turn off input methods + correct full-width characters</source>
        <translation>Turn off input methods + correct full-width characters</translation>
    </message>
    <message id="preferences.completion.customize">
        <source>Custom candidates</source>
        <translation>Custom candidates</translation>
    </message>
    <message id="preferences.completion.delete">
        <source>Delete candidate</source>
        <translation>Delete candidate</translation>
    </message>
    <message id="preferences.completion.division">
        <source>Beat subdivision</source>
        <translation>Beat subdivision</translation>
    </message>
    <message id="preferences.completion.division_hint">
        <source>Enter subdivision</source>
        <translation>Enter subdivision</translation>
    </message>
    <message id="preferences.completion.duplicate">
        <source>This candidate already exists</source>
        <translation>This candidate already exists</translation>
    </message>
    <message id="preferences.completion.duration">
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message id="preferences.completion.duration_hint">
        <source>Enter duration</source>
        <translation>Enter duration</translation>
    </message>
    <message id="preferences.completion.help">
        <source>&quot;Duration&quot; sets the completion list shown when typing [.
&quot;Beat subdivision&quot; sets the completion list shown when typing {.</source>
        <translation>&quot;Duration&quot; sets the completion list shown when typing [.
&quot;Beat subdivision&quot; sets the completion list shown when typing {.</translation>
    </message>
    <message id="preferences.completion.invalid_division">
        <source>Enter a positive integer</source>
        <translation>Enter a positive integer</translation>
    </message>
    <message id="preferences.completion.invalid_duration">
        <source>Enter a valid hold duration</source>
        <translation>Enter a valid hold duration</translation>
    </message>
    <message id="preferences.completion.invalid_duration_suffix">
        <source>Enter a valid duration suffix</source>
        <translation>Enter a valid duration suffix</translation>
    </message>
    <message id="preferences.completion.reset">
        <source>Restore defaults</source>
        <translation>Restore defaults</translation>
    </message>
    <message id="preferences.completion.reset_hint">
        <source>Restore default state</source>
        <translation>Restore default state</translation>
    </message>
    <message id="preferences.completion.reset_question">
        <source>Restore default candidates?</source>
        <translation>Restore default candidates?</translation>
    </message>
    <message id="preferences.correct_full_width_only">
        <source>Correct full-width characters only</source>
        <translation>Correct full-width characters only</translation>
    </message>
    <message id="preferences.editor_auto_wrap">
        <source>Word wrap</source>
        <translation>Word wrap</translation>
    </message>
    <message id="preferences.editor_overview_ruler">
        <source>Overview ruler</source>
        <translation>Overview ruler</translation>
    </message>
    <message id="preferences.editor_scroll_past_end">
        <source>Scroll to top of final line</source>
        <translation>Scroll to top of final line</translation>
    </message>
    <message id="preferences.editor_selection_beat_display">
        <source>Show selection beat count</source>
        <translation>Show selection beat count</translation>
    </message>
    <message id="preferences.input_handling">
        <source>Input methods and character correction</source>
        <translation>Input methods and character correction</translation>
    </message>
    <message id="preferences.leave_input_unchanged">
        <source>Leave unchanged</source>
        <translation>Leave unchanged</translation>
    </message>
    <message id="preferences.off">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="preferences.on">
        <source>On</source>
        <translation>On</translation>
    </message>
    <message id="preferences.reset_notice.text">
        <source>The settings file could not be read because it is damaged, so the default settings are in use. The damaged file is kept as %1</source>
        <translation>The settings file could not be read because it is damaged, so the default settings are in use. The damaged file is kept as %1</translation>
    </message>
    <message id="preferences.reset_notice.title">
        <source>Settings reset to defaults</source>
        <translation>Settings reset to defaults</translation>
    </message>
    <message id="preferences.save_blocked_notice.fifo">
        <source>a FIFO (named pipe) stands in the file's place.</source>
        <translation>a FIFO (named pipe) stands in the file's place.</translation>
    </message>
    <message id="preferences.save_blocked_notice.folder">
        <source>a folder stands in the file's place.</source>
        <translation>a folder stands in the file's place.</translation>
    </message>
    <message id="preferences.save_blocked_notice.newer">
        <source>the file comes from a newer version of Vorlane and is kept as it is.</source>
        <translation>the file comes from a newer version of Vorlane and is kept as it is.</translation>
    </message>
    <message id="preferences.save_blocked_notice.special">
        <source>something other than a regular file stands in the file's place.</source>
        <translation>something other than a regular file stands in the file's place.</translation>
    </message>
    <message id="preferences.save_blocked_notice.text">
        <source>Settings cannot be saved to %1: %2 Changes made now last only until Vorlane closes.</source>
        <translation>Settings cannot be saved to %1: %2 Changes made now last only until Vorlane closes.</translation>
    </message>
    <message id="preferences.save_blocked_notice.title">
        <source>Settings cannot be saved</source>
        <translation>Settings cannot be saved</translation>
    </message>
    <message id="preferences.save_blocked_notice.unreadable">
        <source>the file cannot be read, so it is not replaced.</source>
        <translation>the file cannot be read, so it is not replaced.</translation>
    </message>
    <message id="preferences.save_blocked_notice.unwritable">
        <source>the file or its folder cannot be written.</source>
        <translation>the file or its folder cannot be written.</translation>
    </message>
    <message id="preview.audio_unavailable.error_code">
        <source>Audio error code: %1</source>
        <translation>Audio error code: %1</translation>
    </message>
    <message id="preview.audio_unavailable.message">
        <source>The audio output device could not be opened, so the preview is playing silently. Check the default output device in your system sound settings, or close any app that holds the device exclusively, then play again.</source>
        <translation>The audio output device could not be opened, so the preview is playing silently. Check the default output device in your system sound settings, or close any app that holds the device exclusively, then play again.</translation>
    </message>
    <message id="preview.audio_unavailable.title">
        <source>Can't Play Sound</source>
        <translation>Can't Play Sound</translation>
    </message>
    <message id="preview.canvas.free_aspect">
        <source>Free Aspect</source>
        <translation>Free Aspect</translation>
    </message>
    <message id="preview.canvas.hide_pv">
        <source>Hide PV</source>
        <translation>Hide PV</translation>
    </message>
    <message id="preview.canvas.menu_description">
        <source>Open picture options</source>
        <translation>Open picture options</translation>
    </message>
    <message id="preview.canvas.menu_tooltip">
        <source>Picture Options</source>
        <translation>Picture Options</translation>
    </message>
    <message id="preview.pause">
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message id="preview.play">
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message id="preview.range_mode">
        <source>Range playback mode</source>
        <translation>Range playback mode</translation>
    </message>
    <message id="preview.stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="preview.window.always_on_top">
        <source>Keep Preview on Top</source>
        <translation>Keep Preview on Top</translation>
    </message>
    <message id="preview.window.detach">
        <source>Detach Preview</source>
        <translation>Detach Preview</translation>
    </message>
    <message id="preview.window.disable_always_on_top">
        <source>Restore Normal Window Order</source>
        <translation>Restore Normal Window Order</translation>
    </message>
    <message id="preview.window.dock">
        <source>Return to Main Window</source>
        <translation>Return to Main Window</translation>
    </message>
    <message id="preview.window.show">
        <source>Show Preview Window</source>
        <translation>Show Preview Window</translation>
    </message>
    <message id="preview.window.title">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="qml.1">
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message id="qml.1_errors_2_warnings">
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message id="qml.1_has_not_yet_been_migrated_to_the_qml_interface">
        <source>%1 has not yet been migrated to the QML interface.</source>
        <translation>%1 has not yet been migrated to the QML interface.</translation>
    </message>
    <message id="qml.1_line_2">
        <source>%1, line %2</source>
        <translation>%1, line %2</translation>
    </message>
    <message id="qml.1x">
        <source>%1x</source>
        <translation>%1x</translation>
    </message>
    <message id="qml.about_vorlane">
        <source>About Vorlane</source>
        <translation>About Vorlane</translation>
    </message>
    <message id="qml.add">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="qml.align_to_the_1_384_grid">
        <source>Align to 1/384 of a measure</source>
        <translation>Align to 1/384 of a measure</translation>
    </message>
    <message id="qml.all_files">
        <source>All files (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message id="qml.all_files_2">
        <source>All files (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message id="qml.analyzing">
        <source>Analyzing…</source>
        <translation>Analyzing…</translation>
    </message>
    <message id="qml.automatic">
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message id="qml.back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="qml.background_mask_opacity">
        <source>Background mask opacity</source>
        <translation>Background mask opacity</translation>
    </message>
    <message id="qml.batch">
        <source>Batch</source>
        <translation>Batch</translation>
    </message>
    <message id="qml.batch_compress_videos">
        <source>Batch-compress videos</source>
        <translation>Batch-compress videos</translation>
    </message>
    <message id="qml.blur_radius">
        <source>Blur radius</source>
        <translation>Blur radius</translation>
    </message>
    <message id="qml.body_font_preview">
        <source>Body-font preview</source>
        <translation>Body-font preview</translation>
    </message>
    <message id="qml.bookmark_name">
        <source>Bookmark name</source>
        <translation>Bookmark name</translation>
    </message>
    <message id="qml.bookmarks">
        <source>Bookmarks</source>
        <translation>Bookmarks</translation>
    </message>
    <message id="qml.bpm">
        <source>BPM</source>
        <translation>BPM</translation>
    </message>
    <message id="qml.cancelling">
        <source>Cancelling…</source>
        <translation>Cancelling…</translation>
    </message>
    <message id="qml.canvas_frame_rate">
        <source>Canvas frame rate</source>
        <translation>Canvas frame rate</translation>
    </message>
    <message id="qml.chart">
        <source>Chart</source>
        <translation>Chart</translation>
    </message>
    <message id="qml.chart_designer_1">
        <source>Chart Designer: %1</source>
        <translation>Chart Designer: %1</translation>
    </message>
    <message id="qml.choose_a_folder_to_scan">
        <source>Choose a folder to scan</source>
        <translation>Choose a folder to scan</translation>
    </message>
    <message id="qml.close_1">
        <source>Close %1</source>
        <translation>Close %1</translation>
    </message>
    <message id="qml.close_bottom_panel">
        <source>Close bottom panel</source>
        <translation>Close bottom panel</translation>
    </message>
    <message id="qml.close_ctrl_w">
        <source>Close (Ctrl+W)</source>
        <translation>Close (Ctrl+W)</translation>
    </message>
    <message id="qml.close_document">
        <source>Close document</source>
        <translation>Close document</translation>
    </message>
    <message id="qml.close_sidebar">
        <source>Close sidebar</source>
        <translation>Close sidebar</translation>
    </message>
    <message id="qml.collapse_bookmarks">
        <source>Collapse bookmarks</source>
        <translation>Collapse bookmarks</translation>
    </message>
    <message id="qml.count_in_beats">
        <source>Count-in beats</source>
        <translation>Count-in beats</translation>
    </message>
    <message id="qml.create_bookmark">
        <source>Create bookmark</source>
        <translation>Create bookmark</translation>
    </message>
    <message id="qml.custom">
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="qml.delete_current_difficulty">
        <source>Delete current difficulty</source>
        <translation>Delete current difficulty</translation>
    </message>
    <message id="qml.detect">
        <source>Detect</source>
        <translation>Detect</translation>
    </message>
    <message id="qml.difficulty_card_fonts">
        <source>Difficulty-card fonts</source>
        <translation>Difficulty-card fonts</translation>
    </message>
    <message id="qml.enable_application_background">
        <source>Enable application background</source>
        <translation>Enable application background</translation>
    </message>
    <message id="qml.enable_clock_count">
        <source>Enable clock_count</source>
        <translation>Enable clock_count</translation>
    </message>
    <message id="qml.errors">
        <source>Errors</source>
        <translation>Errors</translation>
    </message>
    <message id="qml.expand_bookmarks">
        <source>Expand bookmarks</source>
        <translation>Expand bookmarks</translation>
    </message>
    <message id="qml.export_selection">
        <source>Export selection</source>
        <translation>Export selection</translation>
    </message>
    <message id="qml.find_and_replace">
        <source>Find and replace</source>
        <translation>Find and replace</translation>
    </message>
    <message id="qml.follow_current_chart_source_position">
        <source>Follow current chart-source position</source>
        <translation>Follow current chart-source position</translation>
    </message>
    <message id="qml.format_syntax">
        <source>Output format</source>
        <translation>Output format</translation>
    </message>
    <message id="qml.hand_radius">
        <source>Hand radius</source>
        <translation>Hand radius</translation>
    </message>
    <message id="qml.hardware_decoding">
        <source>Hardware decoding</source>
        <translation>Hardware decoding</translation>
    </message>
    <message id="qml.hardware_decoding_unavailable">
        <source>Hardware decoding (this system decodes in software)</source>
        <translation>Hardware decoding (this system decodes in software)</translation>
    </message>
    <message id="qml.hud_font_area">
        <source>HUD font area</source>
        <translation>HUD font area</translation>
    </message>
    <message id="qml.image_opacity">
        <source>Image opacity</source>
        <translation>Image opacity</translation>
    </message>
    <message id="qml.import_hud_font">
        <source>Import HUD font</source>
        <translation>Import HUD font</translation>
    </message>
    <message id="qml.import_intro_difficulty_card_fonts">
        <source>Import intro difficulty-card fonts</source>
        <translation>Import intro difficulty-card fonts</translation>
    </message>
    <message id="qml.insert_2_beats_of_black_screen_bpm_3_about_4_seconds_at_the_begi">
        <source>Insert %2 beats of black screen (BPM %3, about %4 seconds) at the beginning of %1. The current file is backed up as %5.</source>
        <translation>Insert %2 beats of black screen (BPM %3, about %4 seconds) at the beginning of %1. The current file is backed up as %5.</translation>
    </message>
    <message id="qml.insert_2_beats_of_silence_bpm_3_about_4_seconds_at_the_beginning">
        <source>Insert %2 beats of silence (BPM %3, about %4 seconds) at the beginning of %1. The current file is backed up as %5.</source>
        <translation>Insert %2 beats of silence (BPM %3, about %4 seconds) at the beginning of %1. The current file is backed up as %5.</translation>
    </message>
    <message id="qml.interface">
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message id="qml.jump_to_this_line">
        <source>Jump to this line</source>
        <translation>Jump to this line</translation>
    </message>
    <message id="qml.latency_calibration">
        <source>Latency calibration</source>
        <translation>Latency calibration</translation>
    </message>
    <message id="qml.level">
        <source>Level</source>
        <translation>Level</translation>
    </message>
    <message id="qml.line_1_2">
        <source>Line %1: %2</source>
        <translation>Line %1: %2</translation>
    </message>
    <message id="qml.line_1_column_2">
        <source>Line %1, column %2</source>
        <translation>Line %1, column %2</translation>
    </message>
    <message id="qml.match_case">
        <source>Match case</source>
        <translation>Match case</translation>
    </message>
    <message id="qml.maximize">
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message id="qml.milliseconds_value">
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message id="qml.minimize">
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message id="qml.more">
        <source>More</source>
        <translation>More</translation>
    </message>
    <message id="qml.muri_analysis">
        <source>Muri analysis</source>
        <translation>Muri analysis</translation>
    </message>
    <message id="qml.mute">
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message id="qml.mute_break_star_tail_judgement_sound">
        <source>Mute Break star-tail judgement sound</source>
        <translation>Mute Break star-tail judgement sound</translation>
    </message>
    <message id="qml.n_errors">
        <source>%1 errors</source>
        <translation>%1 errors</translation>
    </message>
    <message id="qml.n_warnings">
        <source>%1 warnings</source>
        <translation>%1 warnings</translation>
    </message>
    <message id="qml.navigate_back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="qml.navigate_forward">
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message id="qml.next">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="qml.no_background_image_selected">
        <source>No background image selected</source>
        <translation>No background image selected</translation>
    </message>
    <message id="qml.no_backups">
        <source>No backups</source>
        <translation>No backups</translation>
    </message>
    <message id="qml.no_recent_documents">
        <source>No recent documents</source>
        <translation>No recent documents</translation>
    </message>
    <message id="qml.normal_rendering">
        <source>Normal rendering</source>
        <translation>Normal rendering</translation>
    </message>
    <message id="qml.normalize_selected_lines_1_2">
        <source>Range: selected text within lines %1–%2</source>
        <translation>Range: selected text within lines %1–%2</translation>
    </message>
    <message id="qml.normalize_the_entire_chart_source">
        <source>Range: entire chart source</source>
        <translation>Range: entire chart source</translation>
    </message>
    <message id="qml.normalize_whole_chart">
        <source>Format Chart</source>
        <translation>Format Chart</translation>
    </message>
    <message id="qml.not_yet_available_in_qml">
        <source>Not yet available in QML</source>
        <translation>Not yet available in QML</translation>
    </message>
    <message id="qml.offset">
        <source>Offset</source>
        <translation>Offset</translation>
    </message>
    <message id="qml.one_error">
        <source>1 error</source>
        <translation>1 error</translation>
    </message>
    <message id="qml.one_field_equals_value_per_line">
        <source>&amp;field=value</source>
        <translation>&amp;field=value</translation>
    </message>
    <message id="qml.one_warning">
        <source>1 warning</source>
        <translation>1 warning</translation>
    </message>
    <message id="qml.open_bottom_panel">
        <source>Open bottom panel</source>
        <translation>Open bottom panel</translation>
    </message>
    <message id="qml.open_chart_info_or_add_a_difficulty">
        <source>Open metadata, or add a difficulty</source>
        <translation>Open metadata, or add a difficulty</translation>
    </message>
    <message id="qml.open_metadata_a_difficulty_or_the_chart_again">
        <source>Open metadata or a difficulty from the sidebar, or open this chart again from File ▸ Open recent</source>
        <translation>Open metadata or a difficulty from the sidebar, or open this chart again from File ▸ Open recent</translation>
    </message>
    <message id="qml.open_playback_speed_presets">
        <source>Open playback-speed presets</source>
        <translation>Open playback-speed presets</translation>
    </message>
    <message id="qml.open_sidebar">
        <source>Open sidebar</source>
        <translation>Open sidebar</translation>
    </message>
    <message id="qml.open_timeline_settings">
        <source>Open timeline settings</source>
        <translation>Open timeline settings</translation>
    </message>
    <message id="qml.open_timeline_zoom_presets">
        <source>Open timeline zoom presets</source>
        <translation>Open timeline zoom presets</translation>
    </message>
    <message id="qml.other_fields">
        <source>Other fields</source>
        <translation>Other fields</translation>
    </message>
    <message id="qml.output_folder">
        <source>Output folder</source>
        <translation>Output folder</translation>
    </message>
    <message id="qml.playback_speed">
        <source>Playback speed</source>
        <translation>Playback speed</translation>
    </message>
    <message id="qml.preview_rendering_mode">
        <source>Preview rendering mode</source>
        <translation>Preview rendering mode</translation>
    </message>
    <message id="qml.previous">
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message id="qml.pv_frame_rate">
        <source>PV frame rate</source>
        <translation>PV frame rate</translation>
    </message>
    <message id="qml.recording">
        <source>Recording…</source>
        <translation>Recording…</translation>
    </message>
    <message id="qml.remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="qml.render_level_as_text">
        <source>Render level as text</source>
        <translation>Render level as text</translation>
    </message>
    <message id="qml.reset_hud_font">
        <source>Reset HUD font</source>
        <translation>Reset HUD font</translation>
    </message>
    <message id="qml.reset_intro_difficulty_card_fonts">
        <source>Reset intro difficulty-card fonts</source>
        <translation>Reset intro difficulty-card fonts</translation>
    </message>
    <message id="qml.restore_all_defaults">
        <source>Restore all defaults</source>
        <translation>Restore all defaults</translation>
    </message>
    <message id="qml.restore_backup">
        <source>Restore backup</source>
        <translation>Restore backup</translation>
    </message>
    <message id="qml.restore_backup_1">
        <source>Restore backup (%1)</source>
        <translation>Restore backup (%1)</translation>
    </message>
    <message id="qml.restore_defaults">
        <source>Restore defaults</source>
        <translation>Restore defaults</translation>
    </message>
    <message id="qml.restore_local_defaults">
        <source>Restore local defaults</source>
        <translation>Restore local defaults</translation>
    </message>
    <message id="qml.save_entire_document">
        <source>Save entire document</source>
        <translation>Save entire document</translation>
    </message>
    <message id="qml.save_simai_file">
        <source>Save Simai file</source>
        <translation>Save Simai file</translation>
    </message>
    <message id="qml.scale_mode">
        <source>Scale mode</source>
        <translation>Scale mode</translation>
    </message>
    <message id="qml.select_current_line">
        <source>Select current line</source>
        <translation>Select current line</translation>
    </message>
    <message id="qml.set_as_local_default">
        <source>Set as local default</source>
        <translation>Set as local default</translation>
    </message>
    <message id="qml.shortcut_moved">
        <source>Moved shortcut %1 from %2 to %3.</source>
        <translation>Moved shortcut %1 from %2 to %3.</translation>
    </message>
    <message id="qml.shortcut_reserved">
        <source>Shortcut %1 is used by %2 and can't be assigned to %3.</source>
        <translation>Shortcut %1 is used by %2 and can't be assigned to %3.</translation>
    </message>
    <message id="qml.shortcut_unassigned">
        <source>Not set</source>
        <translation>Not set</translation>
    </message>
    <message id="qml.show_all_open_editors">
        <source>Show all open editors</source>
        <translation>Show all open editors</translation>
    </message>
    <message id="qml.show_chart_information">
        <source>Show chart information</source>
        <translation>Show chart information</translation>
    </message>
    <message id="qml.simai_files_txt_simai">
        <source>Simai files (*.txt *.simai)</source>
        <translation>Simai files (*.txt *.simai)</translation>
    </message>
    <message id="qml.smooth_star_clear_animation">
        <source>Smooth slide rendering</source>
        <translation>Smooth slide rendering</translation>
    </message>
    <message id="qml.software_decoding">
        <source>Software decoding</source>
        <translation>Software decoding</translation>
    </message>
    <message id="qml.sound_effect_volume">
        <source>Sound-effect volume</source>
        <translation>Sound-effect volume</translation>
    </message>
    <message id="qml.start_audition">
        <source>Start audition</source>
        <translation>Start audition</translation>
    </message>
    <message id="qml.start_compression">
        <source>Start compression</source>
        <translation>Start compression</translation>
    </message>
    <message id="qml.subdivision">
        <source>Subdivision</source>
        <translation>Subdivision</translation>
    </message>
    <message id="qml.the_current_difficulty_and_its_source_will_be_removed_from_the_d">
        <source>The current difficulty and its source will be removed from the document.</source>
        <translation>The current difficulty and its source will be removed from the document.</translation>
    </message>
    <message id="qml.this_entry_will_remain_here_and_become_available_when_the_featur">
        <source>This entry will remain here and become available when the feature is complete.</source>
        <translation>This entry will remain here and become available when the feature is complete.</translation>
    </message>
    <message id="qml.timeline_frame_rate">
        <source>Timeline frame rate</source>
        <translation>Timeline frame rate</translation>
    </message>
    <message id="qml.timeline_settings">
        <source>Timeline settings</source>
        <translation>Timeline settings</translation>
    </message>
    <message id="qml.timeline_zoom">
        <source>Timeline zoom</source>
        <translation>Timeline zoom</translation>
    </message>
    <message id="qml.title_font_preview">
        <source>Title-font preview</source>
        <translation>Title-font preview</translation>
    </message>
    <message id="qml.tools">
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message id="qml.undo">
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="qml.unmute">
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message id="qml.video_decoding">
        <source>Video decoding</source>
        <translation>Video decoding</translation>
    </message>
    <message id="qml.view_settings">
        <source>View settings</source>
        <translation>View settings</translation>
    </message>
    <message id="qml.visuals">
        <source>Visuals</source>
        <translation>Visuals</translation>
    </message>
    <message id="qml.whole_words">
        <source>Whole words</source>
        <translation>Whole words</translation>
    </message>
    <message id="qml.zoom_in">
        <source>Zoom in</source>
        <translation>Zoom in</translation>
    </message>
    <message id="qml.zoom_out">
        <source>Zoom out</source>
        <translation>Zoom out</translation>
    </message>
    <message id="setup.completion_hint">
        <source>Customize completion candidates in Preferences.</source>
        <translation>Customize completion candidates in Preferences.</translation>
    </message>
    <message id="setup.configure">
        <source>Set up appearance, layout, navigation and the editor. You can change these later in Preferences.</source>
        <translation>Set up appearance, layout, navigation and the editor. You can change these later in Preferences.</translation>
    </message>
    <message id="setup.finish">
        <source>Finish setup</source>
        <translation>Finish setup</translation>
    </message>
    <message id="setup.import_pending">
        <source>Settings from the previous version were loaded, but saving failed. Check the configuration directory permissions and confirm appearance, layout, navigation and the editor.</source>
        <translation>Settings from the previous version were loaded, but saving failed. Check the configuration directory permissions and confirm appearance, layout, navigation and the editor.</translation>
    </message>
    <message id="setup.imported">
        <source>Settings from the previous version are in place. Confirm appearance, layout, navigation and the editor; you can change them later in Preferences.</source>
        <translation>Settings from the previous version are in place. Confirm appearance, layout, navigation and the editor; you can change them later in Preferences.</translation>
    </message>
    <message id="setup.navigation_hint">
        <source>Standard mode: Sidebar tabs are grouped by function.
Classic mode: All functions are on one page, similar to the layout in earlier versions.</source>
        <translation>Standard mode: Sidebar tabs are grouped by function.
Classic mode: All functions are on one page, similar to the layout in earlier versions.</translation>
    </message>
    <message id="setup.save_failed">
        <source>Settings could not be saved. Check configuration directory permissions and try again.</source>
        <translation>Settings could not be saved. Check configuration directory permissions and try again.</translation>
    </message>
    <message id="setup.skip">
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message id="setup.welcome">
        <source>Welcome to Vorlane</source>
        <translation>Welcome to Vorlane</translation>
    </message>
    <message id="setup.wizard">
        <source>Beginner guide</source>
        <translation>Beginner guide</translation>
    </message>
    <message id="shell.follow_code">
        <source>Follow Code</source>
        <translation>Follow Code</translation>
    </message>
    <message id="shell.timeline_measure_line_brightness">
        <source>Grid Line Brightness</source>
        <translation>Grid Line Brightness</translation>
    </message>
    <message id="shell.timeline_waveform_brightness">
        <source>Waveform Brightness</source>
        <translation>Waveform Brightness</translation>
    </message>
    <message id="shortcut.editor.overwrite_mode">
        <source>Overwrite Mode</source>
        <translation>Overwrite Mode</translation>
    </message>
    <message id="shortcut.file.quit">
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message id="shortcut.preview.pause_display_hold">
        <source>Flip Judge Area / PV While Paused (Hold)</source>
        <translation>Flip Judge Area / PV While Paused (Hold)</translation>
    </message>
    <message id="shortcut.preview.play_pause_global">
        <source>Play/Pause Preview</source>
        <translation>Play/Pause Preview</translation>
    </message>
    <message id="shortcut.preview.play_pause_non_text">
        <source>Play/Pause Preview (Outside Editor)</source>
        <translation>Play/Pause Preview (Outside Editor)</translation>
    </message>
    <message id="shortcut.preview.speed_down">
        <source>Playback Speed -</source>
        <translation>Playback Speed -</translation>
    </message>
    <message id="shortcut.preview.speed_up">
        <source>Playback Speed +</source>
        <translation>Playback Speed +</translation>
    </message>
    <message id="shortcut.preview.stop_or_play">
        <source>Stop or Play Preview</source>
        <translation>Stop or Play Preview</translation>
    </message>
    <message id="shortcut.timeline.zoom_in">
        <source>Timeline Zoom In</source>
        <translation>Timeline Zoom In</translation>
    </message>
    <message id="shortcut.timeline.zoom_out">
        <source>Timeline Zoom Out</source>
        <translation>Timeline Zoom Out</translation>
    </message>
    <message id="shortcut.transform.clear_complete_elements">
        <source>Clear Complete Elements</source>
        <translation>Clear Complete Elements</translation>
    </message>
    <message id="shortcut.transform.reset_tap_notes">
        <source>Reset Tap Notes</source>
        <translation>Reset Tap Notes</translation>
    </message>
    <message id="shortcut.ui.zoom_in">
        <source>Zoom In Interface</source>
        <translation>Zoom In Interface</translation>
    </message>
    <message id="shortcut.ui.zoom_out">
        <source>Zoom Out Interface</source>
        <translation>Zoom Out Interface</translation>
    </message>
    <message id="shortcut.ui.zoom_reset">
        <source>Reset Interface Zoom</source>
        <translation>Reset Interface Zoom</translation>
    </message>
    <message id="shortcuts.reset_notice.text">
        <source>The shortcuts file could not be read because it is damaged, so the default shortcuts are in use. The damaged file is kept as %1</source>
        <translation>The shortcuts file could not be read because it is damaged, so the default shortcuts are in use. The damaged file is kept as %1</translation>
    </message>
    <message id="shortcuts.reset_notice.title">
        <source>Shortcuts reset to defaults</source>
        <translation>Shortcuts reset to defaults</translation>
    </message>
    <message id="sidebar.add_difficulty">
        <source>+ Add Diff.</source>
        <translation>+ Add Diff.</translation>
    </message>
    <message id="sidebar.export">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="sidebar.menu">
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="startup.argument_not_text">
        <source>The argument &quot;%1&quot; is not UTF-8 text (the bytes shown as \xNN), so it cannot name a file exactly and would name another one; nothing was opened or written. Rename the file or folder to a UTF-8 name.</source>
        <translation>The argument &quot;%1&quot; is not UTF-8 text (the bytes shown as \xNN), so it cannot name a file exactly and would name another one; nothing was opened or written. Rename the file or folder to a UTF-8 name.</translation>
    </message>
    <message id="startup.display_lost">
        <source>The connection to the display was lost; unsaved changes are kept for the next start.</source>
        <translation>The connection to the display was lost; unsaved changes are kept for the next start.</translation>
    </message>
    <message id="startup.display_unreachable">
        <source>The display &quot;%1&quot; named by DISPLAY cannot be reached: no X server answers there, or it refused this program. Set DISPLAY to a running display or run under xvfb-run.</source>
        <translation>The display &quot;%1&quot; named by DISPLAY cannot be reached: no X server answers there, or it refused this program. Set DISPLAY to a running display or run under xvfb-run.</translation>
    </message>
    <message id="startup.environment_not_text">
        <source>The folder in %1 (&quot;%2&quot;) is not UTF-8 text (the bytes shown as \xNN), so it cannot name a folder exactly and would name another one; nothing was opened or written. Set %1 to a folder with a UTF-8 name.</source>
        <translation>The folder in %1 (&quot;%2&quot;) is not UTF-8 text (the bytes shown as \xNN), so it cannot name a folder exactly and would name another one; nothing was opened or written. Set %1 to a folder with a UTF-8 name.</translation>
    </message>
    <message id="startup.no_display">
        <source>No display found: set DISPLAY or run under xvfb-run</source>
        <translation>No display found: set DISPLAY or run under xvfb-run</translation>
    </message>
    <message id="startup.qml_failed">
        <source>Failed to start QML UI (v2).</source>
        <translation>Failed to start QML UI (v2).</translation>
    </message>
    <message id="startup.working_folder_not_text">
        <source>The working folder &quot;%1&quot; is not UTF-8 text (the bytes shown as \xNN), so the relative path &quot;%2&quot; cannot name a file exactly and would name another one; nothing was opened or written. Start in a folder with a UTF-8 name or give the full path.</source>
        <translation>The working folder &quot;%1&quot; is not UTF-8 text (the bytes shown as \xNN), so the relative path &quot;%2&quot; cannot name a file exactly and would name another one; nothing was opened or written. Start in a folder with a UTF-8 name or give the full path.</translation>
    </message>
    <message id="status.restore_backup.loaded">
        <source>Restored from backup. Save to keep the changes.</source>
        <translation>Restored from backup. Save to keep the changes.</translation>
    </message>
    <message id="status.update_available">
        <source>Version %1 available</source>
        <translation>Version %1 available</translation>
    </message>
    <message id="timeline.playback_speed">
        <source>Playback Speed</source>
        <translation>Playback Speed</translation>
    </message>
    <message id="toast.operation_failed">
        <source>%1 failed: %2</source>
        <translation>%1 failed: %2</translation>
    </message>
    <message id="toast.operation_partially_failed">
        <source>%1 was applied only in part: %2</source>
        <translation>%1 was applied only in part: %2</translation>
    </message>
    <message id="toast.selection_required">
        <source>select part of the chart first</source>
        <translation>select part of the chart first</translation>
    </message>
    <message id="toast.subdivision_incompatible">
        <source>the selected beats do not fit that subdivision</source>
        <translation>the selected beats do not fit that subdivision</translation>
    </message>
    <message id="toast.subdivision_limit">
        <source>the subdivision is already at its limit</source>
        <translation>the subdivision is already at its limit</translation>
    </message>
    <message id="track_metadata.background_image_exists_overwrite">
        <source>This chart already has cover media. Replace it? The old file will be kept as a backup.</source>
        <translation>This chart already has cover media. Replace it? The old file will be kept as a backup.</translation>
    </message>
    <message id="track_metadata.background_video_exists_overwrite">
        <source>This chart already has a PV. Replace it? The old file will be kept as a backup.</source>
        <translation>This chart already has a PV. Replace it? The old file will be kept as a backup.</translation>
    </message>
    <message id="track_metadata.delete_pv">
        <source>Remove PV</source>
        <translation>Remove PV</translation>
    </message>
    <message id="track_metadata.delete_pv_confirm">
        <source>Remove the PV from this chart? It will be moved to a timestamped backup.</source>
        <translation>Remove the PV from this chart? It will be moved to a timestamped backup.</translation>
    </message>
    <message id="track_metadata.deleted_pv">
        <source>PV removed; the old file was kept as a backup.</source>
        <translation>PV removed; the old file was kept as a backup.</translation>
    </message>
    <message id="track_metadata.failed_to_decode_embedded_cover">
        <source>Failed to decode embedded cover (MIME=%1).</source>
        <translation>Failed to decode embedded cover (MIME=%1).</translation>
    </message>
    <message id="track_metadata.failed_to_import_media">
        <source>Could not import the media.

Error: %1</source>
        <translation>Could not import the media.

Error: %1</translation>
    </message>
    <message id="track_metadata.failed_to_read_image">
        <source>The selected file could not be decoded as an image.</source>
        <translation>The selected file could not be decoded as an image.</translation>
    </message>
    <message id="track_metadata.failed_to_remove_media">
        <source>Could not remove the PV.

Error: %1</source>
        <translation>Could not remove the PV.

Error: %1</translation>
    </message>
    <message id="track_metadata.image_file_filter">
        <source>Images (*.jpg *.jpeg *.png)</source>
        <translation>Images (*.jpg *.jpeg *.png)</translation>
    </message>
    <message id="track_metadata.import_background_video">
        <source>Import PV</source>
        <translation>Import PV</translation>
    </message>
    <message id="track_metadata.import_file">
        <source>Import file</source>
        <translation>Import file</translation>
    </message>
    <message id="track_metadata.imported_background_image">
        <source>Cover imported to %1.</source>
        <translation>Cover imported to %1.</translation>
    </message>
    <message id="track_metadata.imported_background_video">
        <source>PV imported to %1.</source>
        <translation>PV imported to %1.</translation>
    </message>
    <message id="track_metadata.metadata_audio_file_filter">
        <source>MP3 audio (*.mp3)</source>
        <translation>MP3 audio (*.mp3)</translation>
    </message>
    <message id="track_metadata.no_id3v2_tag_was_found">
        <source>No ID3v2 tag was found in the selected MP3.</source>
        <translation>No ID3v2 tag was found in the selected MP3.</translation>
    </message>
    <message id="track_metadata.overwrote_bg_jpg_with_embedded">
        <source>Replaced bg.jpg with the cover embedded in the audio file; the old file was kept as a backup.</source>
        <translation>Replaced bg.jpg with the cover embedded in the audio file; the old file was kept as a backup.</translation>
    </message>
    <message id="track_metadata.read_from_audio">
        <source>Read audio tags</source>
        <translation>Read audio tags</translation>
    </message>
    <message id="track_metadata.unsupported_media_file">
        <source>The selected media file has an unsupported format.</source>
        <translation>The selected media file has an unsupported format.</translation>
    </message>
    <message id="track_metadata.video_file_filter">
        <source>MP4 video (*.mp4)</source>
        <translation>MP4 video (*.mp4)</translation>
    </message>
    <message id="track_metadata.wrote_bg_jpg_from_the">
        <source>Wrote bg.jpg from the cover embedded in the audio file.</source>
        <translation>Wrote bg.jpg from the cover embedded in the audio file.</translation>
    </message>
    <message id="validation.difficulty_header">
        <source>Chart information</source>
        <translation>Chart information</translation>
    </message>
    <message id="validation.difficulty_level_missing">
        <source>Difficulty level is required.</source>
        <translation>Difficulty level is required.</translation>
    </message>
    <message id="validation.difficulty_level_missing_type">
        <source>Missing difficulty level</source>
        <translation>Missing difficulty level</translation>
    </message>
    <message id="validation.findings_not_listed">
        <source>Findings not listed: %1</source>
        <translation>Findings not listed: %1</translation>
    </message>
    <message id="validation.muri.alert.muri">
        <source>Muri</source>
        <translation>Muri</translation>
    </message>
    <message id="validation.muri.alert.warning">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="validation.muri.issue_heading">
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message id="validation.muri.kind.multi_touch">
        <source>Multi-touch</source>
        <translation>Multi-touch</translation>
    </message>
    <message id="validation.muri.kind.overlap">
        <source>Overlap</source>
        <translation>Overlap</translation>
    </message>
    <message id="validation.muri.kind.slide_head_tap">
        <source>Outer</source>
        <translation>Outer</translation>
    </message>
    <message id="validation.muri.kind.slide_too_fast">
        <source>Inner</source>
        <translation>Inner</translation>
    </message>
    <message id="validation.muri.kind.tap_on_slide">
        <source>Tail</source>
        <translation>Tail</translation>
    </message>
    <message id="validation.muri.summary">
        <source>%1 muri, %2</source>
        <translation>%1 muri, %2</translation>
    </message>
    <message id="validation.no_muri_issues_detected">
        <source>No muri issues detected.</source>
        <translation>No muri issues detected.</translation>
    </message>
    <message id="validation.no_syntax_errors_detected">
        <source>No syntax errors detected.</source>
        <translation>No syntax errors detected.</translation>
    </message>
    <message id="validation.severity.error">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="validation.severity.warning">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="validation.tap_on_slide_threshold">
        <source>Tap-On-Slide Threshold</source>
        <translation>Tap-On-Slide Threshold</translation>
    </message>
    <message id="video_export.add_intro">
        <source>Add intro</source>
        <translation>Add intro</translation>
    </message>
    <message id="video_export.cancel_export">
        <source>Cancel Export</source>
        <translation>Cancel Export</translation>
    </message>
    <message id="video_export.error_log_path">
        <source>Error log: %1</source>
        <translation>Error log: %1</translation>
    </message>
    <message id="video_export.export_log_path">
        <source>Export log: %1</source>
        <translation>Export log: %1</translation>
    </message>
    <message id="video_export.export_range">
        <source>Export Range</source>
        <translation>Export Range</translation>
    </message>
    <message id="video_export.filename">
        <source>File Name</source>
        <translation>File Name</translation>
    </message>
    <message id="video_export.intro">
        <source>Intro</source>
        <translation>Intro</translation>
    </message>
    <message id="video_export.intro_audition">
        <source>Audition</source>
        <translation>Audition</translation>
    </message>
    <message id="video_export.intro_audition_loop">
        <source>Loop audition</source>
        <translation>Loop audition</translation>
    </message>
    <message id="video_export.intro_audition_stop">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message id="video_export.intro_music_copy_failed">
        <source>Could not copy the audio into the intro music folder.</source>
        <translation>Could not copy the audio into the intro music folder.</translation>
    </message>
    <message id="video_export.intro_music_import">
        <source>Import audio…</source>
        <translation>Import audio…</translation>
    </message>
    <message id="video_export.intro_music_segment">
        <source>Music segment</source>
        <translation>Music segment</translation>
    </message>
    <message id="video_export.intro_pv_segment">
        <source>PV segment</source>
        <translation>PV segment</translation>
    </message>
    <message id="video_export.intro_pv_start">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="video_export.intro_style">
        <source>Intro style</source>
        <translation>Intro style</translation>
    </message>
    <message id="video_export.intro_style_classic">
        <source>Classic</source>
        <translation>Classic</translation>
    </message>
    <message id="video_export.intro_style_pv_preview">
        <source>PV preview</source>
        <translation>PV preview</translation>
    </message>
    <message id="video_export.output">
        <source>Output</source>
        <translation>Output</translation>
    </message>
    <message id="video_export.output_numbered">
        <source>A file of this name is already there, so the export writes %1.</source>
        <translation>A file of this name is already there, so the export writes %1.</translation>
    </message>
    <message id="video_export.process_error_details">
        <source>Process error: %1</source>
        <translation>Process error: %1</translation>
    </message>
    <message id="video_export.remaining_hours_minutes">
        <source>%1h %2m</source>
        <translation>%1h %2m</translation>
    </message>
    <message id="video_export.remaining_minutes_seconds">
        <source>%1m %2s</source>
        <translation>%1m %2s</translation>
    </message>
    <message id="video_export.remaining_seconds">
        <source>%1s</source>
        <translation>%1s</translation>
    </message>
    <message id="video_export.snapshot_unavailable">
        <source>export snapshot output is null</source>
        <translation>export snapshot output is null</translation>
    </message>
    <message id="video_export.start_export">
        <source>Start Export</source>
        <translation>Start Export</translation>
    </message>
    <message id="video_export.stderr_details">
        <source>stderr: %1</source>
        <translation>stderr: %1</translation>
    </message>
    <message id="video_export.stdout_tail_details">
        <source>stdout_tail: %1</source>
        <translation>stdout_tail: %1</translation>
    </message>
    <message id="video_export.worker_exit_details">
        <source>Worker exitCode=%1 exitStatus=%2</source>
        <translation>Worker exitCode=%1 exitStatus=%2</translation>
    </message>
    <message id="video_export.worker_unavailable">
        <source>export worker process is null</source>
        <translation>export worker process is null</translation>
    </message>
    <message id="window.muri">
        <source>Muri</source>
        <translation>Muri</translation>
    </message>
    <message id="window.restore">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="window.syntax">
        <source>Syntax</source>
        <translation>Syntax</translation>
    </message>
    <message id="window.timeline">
        <source>Timeline</source>
        <translation>Timeline</translation>
    </message>
</context>
</TS>
