/*
 * Opens the window and its GL context together, trying one context flavour after another until a
 * pair succeeds. Attributes are set first, then the window is created, then the context, because
 * SDL reads the attributes at those two creations. Later calls act on that pair: mode changes
 * refresh the cached window size, while drawable sizes are asked of SDL each time. Teardown runs
 * in reverse, with the video subsystem last.
 */
#include "platform/backend/sdl/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>

namespace platform::sdl {

namespace {

// SDL keeps these attributes globally, so the reset stops values from a failed attempt or an
// earlier window leaking into this one.
void request_context(GlFlavour flavour) {
    SDL_GL_ResetAttributes();
    if (flavour == GlFlavour::desktop_330) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The world is drawn into a texture with its own depth; the window's depth only tells the
    // smoothing pass's flat pixels from its edges, and 16 bits halve what the driver holds.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

}  // namespace

SdlWindow::SdlWindow(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("SDL video could not start: ") + SDL_GetError());
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string failure;
    for (GlFlavour flavour : {GlFlavour::desktop_330, GlFlavour::es_300}) {
        if (options.only_flavour && *options.only_flavour != flavour) {
            continue;
        }
        request_context(flavour);
        window_.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags));
        if (!window_) {
            failure = SDL_GetError();
            continue;
        }
        context_.reset(SDL_GL_CreateContext(window_.get()));
        if (context_) {
            flavour_ = flavour;
            break;
        }
        // The error text is copied before the window is destroyed, since further SDL calls may
        // overwrite it. The next flavour gets a new window made under its own attributes.
        failure = SDL_GetError();
        window_.reset();
    }
    // A throwing constructor never reaches the destructor, so the video subsystem is released here
    // by hand.
    if (!context_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("no OpenGL 3.3 or OpenGL ES 3.0 context: " + failure);
    }
    SDL_GL_MakeCurrent(window_.get(), context_.get());
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent. A refusal
    // is not an error here.
    set_vsync(options.vsync);
    SDL_GetWindowSize(window_.get(), &width_, &height_);
    fullscreen_ = options.fullscreen;
}

void SdlWindow::WindowCloser::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}

void SdlWindow::ContextCloser::operator()(void* context) const {
    SDL_GL_DeleteContext(context);
}

SdlWindow::~SdlWindow() {
    // Members would otherwise be destroyed after this body, when SDL video has already been shut
    // down.
    context_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::set_mode(int width, int height, bool fullscreen) {
    SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreen)
        SDL_SetWindowSize(window_.get(), width, height);
    // Full screen takes the desktop's size and ignores the arguments, so the size is read back.
    SDL_GetWindowSize(window_.get(), &width_, &height_);
    fullscreen_ = fullscreen;
}

bool SdlWindow::set_vsync(bool on) {
    return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_.get());
}

int SdlWindow::drawable_width() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return w;
}

int SdlWindow::drawable_height() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return h;
}

}  // namespace platform::sdl
