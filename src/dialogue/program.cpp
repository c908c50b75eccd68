#include "dialogue/program.h"

#include <optional>

#include "dialogue/check_command.h"
#include "dialogue/command_line.h"
#include "dialogue/dialogue.h"
#include "dialogue/dropped_file.h"
#include "dialogue/hold_window.h"
#include "dialogue/option_run.h"
#include "dialogue/words.h"
#include "generation/driver.h"
#include "intake/next_id.h"
#include "model/random.h"
#include "model/seeded_draws.h"
#include "output/checked_output.h"
#include "platform/failure.h"
#include "platform/folder_lock.h"
#include "platform/platform.h"

namespace teamgen {

int run_from_command_line(std::span<const std::string_view> arguments, std::istream& in,
                          std::ostream& out, std::ostream& err, names_folder& names) {
  // A names file dropped on the program is its one argument: the dialogue
  // runs (command_line's default) with it as the names file's answer.
  const std::optional<dropped_file> dropped = dropped_names_file(arguments);
  const command_line command = dropped ? command_line() : parse_command_line(arguments);
  const auto usage_error = [&](const std::string& error) {
    err << error << '\n' << try_help_line << std::endl;
    // A wrong command line in a window of its own (a shortcut's, or more
    // than one file dropped on the program) is read before the window closes.
    hold_window(window_closes_with_program(platform::current_console()), err,
                platform::wait_for_enter);
    return usage_error_status;
  };
  if (command.action == command_action::usage_error) return usage_error(command.error);
  if (command.action == command_action::check) return run_check(command.check_files, out, err);
  clock_draws clock;
  // A run with --seed takes every draw from one seeded generator, with no pause.
  std::optional<seeded_draws> seeded;
  if (command.seed) seeded.emplace(*command.seed);
  draw_source& draws = seeded ? static_cast<draw_source&>(*seeded) : clock;
  // Started from Explorer, the window would close with the program before its
  // last line, or what went wrong, could be read. No other command holds it
  // once it has run (--help, --version, the answers as options, --check): a
  // double-click passes no arguments, and a drop one file, so they are typed
  // into a console that stays, or scripted.
  const auto hold_window_after_run = [&](std::ostream& shown_on) {
    if (command.action != command_action::run) return;
    hold_window(window_closes_with_program(platform::current_console()), shown_on,
                platform::wait_for_enter);
  };
  try {
    if (command.action == command_action::show_help) {
      checked_output(out, "to standard output").put_out(usage_text());
      return 0;
    }
    if (command.action == command_action::show_version) {
      checked_output(out, "to standard output").put_out(version_line());
      return 0;
    }
    if (command.action == command_action::run_answers) {
      // Two runs that continue after this folder's team files take their
      // IDs one after the other: the folder is locked from the search for
      // the highest ID until the last file is in place.
      std::optional<platform::folder_lock> ids_lock;
      if (is_next_first_id(command.first_id)) {
        try {
          ids_lock.emplace(".", [&] { err << waiting_for_ids_note() << std::endl; });
        } catch (const failure& unlocked) {
          throw failure(unlocked_folder_stop(unlocked.what()));
        }
      }
      option_answers checked = check_option_answers(command, names);
      for (const std::string& note : checked.notes) err << note << '\n';
      err.flush();
      if (!checked.error.empty()) return usage_error(checked.error);
      // From the first team file's creation on, a stop that is asked for
      // stops the run where it stands, leaving the old file as it was.
      const platform::stop_watch watch;
      run_option_answers(
          checked.tags, command.quiet ? discarding_stream() : out, draws, names, disk_team_files(),
          [&](const std::string& note) { err << "teamgen: note: " << note << std::endl; },
          command.summary);
      if (command.summary) write_summaries(checked.tags, out, !command.quiet);
      // A stop that came once the last file was in place ends the program now.
      if (const int stop = platform::stop_requested()) platform::end_as_stopped(stop);
      return 0;
    }
    if (dropped) {
      // Started by a drop, the program has no current folder of the user's
      // choosing: the run's folder, where the team file is written and a
      // typed names file is looked for, is the dropped file's.
      if (const int error = platform::enter_folder(dropped->folder)) {
        throw failure(
            with_reason("cannot enter the folder " + in_quotes(dropped->shown_folder), error));
      }
    }
    answers asked = run_dialogue(
        in, out, names, dropped ? std::optional<std::string_view>(dropped->answer) : std::nullopt);
    const platform::stop_watch watch;
    main(asked.req, asked.source, out, draws, names, disk_team_files(),
         [&](const std::string& note) { out << "Note: " << note << ".\n"; });
    write_closing_message_in_place(
        out, asked.req.tag, dropped ? team_folder_note(dropped->shown_folder) : std::string());
    if (const int stop = platform::stop_requested()) platform::end_as_stopped(stop);
  } catch (const failure& stop) {
    out.clear();
    out.flush();
    // The dialogue's stop follows a prompt, whose line it ends first; the
    // options' stop begins a line of its own.
    if (command.action == command_action::run) err << '\n';
    err << "teamgen: " << stop.what() << std::endl;
    // Ended as the signal would have ended it, once the folder is as it was.
    if (stop.stop() != 0) platform::end_as_stopped(stop.stop());
    // Beside the diagnostic: standard output may be what failed.
    hold_window_after_run(err);
    return 1;
  }
  hold_window_after_run(out);
  return 0;
}

}  // namespace teamgen
